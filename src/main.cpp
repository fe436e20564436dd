/*
 * Passes the command line on and exits with run_program's result.
 */
#include "app/startup.h"

int main(int argc, char** argv) { return corv::run_program(argc, argv); }
