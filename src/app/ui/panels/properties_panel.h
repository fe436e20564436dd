#pragma once
// The right-hand panel: the editor of whatever is selected (one connector,
// or nodes), or with nothing selected the diagram's settings. Rebuilt every
// frame from the document; each change is one undo step.

#include "app/app_state.h"

namespace corv {

void properties_panel(AppState& app);

}  // namespace corv
