/*
 * Answers true at once, with no system call and no state kept.
 */
#include "platform/dpi_awareness.h"

namespace corv {

bool make_process_dpi_aware() { return true; }

}  // namespace corv
