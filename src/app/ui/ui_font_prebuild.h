#pragma once
// Builds the interface fonts while the window and its rendering context are
// being created: the glyphs are ready when the toolkit starts.

#include <imgui.h>

namespace corv {

// Starts building the process's font atlas for `pixels_per_point` on a
// thread. Call at most once, before any toolkit context exists.
void start_ui_font_prebuild(float pixels_per_point);

// Waits for the build and returns the atlas (it lives until the process
// ends); nullptr when no build was started. Call before creating the
// toolkit context that is to share it.
ImFontAtlas* finish_ui_font_prebuild();

}  // namespace corv
