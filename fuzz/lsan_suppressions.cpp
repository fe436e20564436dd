// Built into every harness. fontconfig parses its configuration once and
// keeps a few blocks where the leak checker cannot see them until FcFini;
// the fuzzer's leak check after each input would blame that input. Only
// fontconfig's own allocations are left out, and the few hundred bytes
// libgsf loses on a damaged compound-file directory.

extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:gsf_infile_msole_new\n";
}
