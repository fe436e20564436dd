#pragma once
// What the interface calls each diagram kind.

#include "model/types.h"

namespace corv {

// The kind's name in the current language; empty for a value that is no kind.
const char* kind_display_name(DiagramKind kind);

}  // namespace corv
