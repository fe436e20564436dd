#pragma once
// Who owns the keyboard: the canvas, or a text field of a panel or a dialog.

#include <imgui.h>

namespace corv {

// A toolkit text field other than the canvas's holds the keyboard, as the
// toolkit knows it now (between frames: from the last one). False without a
// toolkit context.
bool keyboard_focus_elsewhere(ImGuiID canvas_id);

}  // namespace corv
