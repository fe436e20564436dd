#include "app/keyboard_focus.h"

#include <imgui_internal.h>

namespace corv {

bool keyboard_focus_elsewhere(ImGuiID canvas_id) {
    const ImGuiContext* g = ImGui::GetCurrentContext();
    if (!g) return false;
    // Buttons take the toolkit's focus on a click too; only a field that
    // types keeps the keys from the canvas.
    return g->ActiveId != 0 && g->ActiveId != canvas_id && g->InputTextState.ID == g->ActiveId;
}

}  // namespace corv
