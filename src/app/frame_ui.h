#pragma once
// The per-frame drawing: the window regions, the dialog host, then the
// keyboard steps, which act only when no dialog was shown in the frame.

#include "app/app_state.h"
#include "app/ui/regions.h"

namespace corv {

// Returns the regions drawn in this frame.
RegionLayout frame_ui(AppState& app);

}  // namespace corv
