/*
 * Connects the toolkit's mouse and keyboard state to the canvas rules. The widget's response tells
 * what happened this frame; one pointer state is built from it and the toolkit, and every gesture
 * step of the frame gets that same state. The popup, the library drop and the text editor are only
 * hosted here, their behaviour lying in the functions called.
 */
#include "app/ui/canvas/canvas_hooks.h"

#include <imgui.h>

#include "app/ui/canvas/canvas_context_menu.h"
#include "app/ui/canvas/inline_text_editor.h"
#include "app/ui/canvas/pointer_gestures.h"

namespace corv {

namespace {

constexpr const char* CONTEXT_MENU_ID = "canvas-context-menu";

PointerState toolkit_pointer(const CanvasResponse& response) {
    const ImGuiIO& io = ImGui::GetIO();
    PointerState in;
    if (ImGui::IsMousePosValid()) in.pointer = Vec2{io.MousePos.x, io.MousePos.y};
    in.press_point = response.press_point;
    in.motion = {io.MouseDelta.x, io.MouseDelta.y};
    // A step from or to an invalid position is no real motion, so it counts as none.
    if (!ImGui::IsMousePosValid() || !ImGui::IsMousePosValid(&io.MousePosPrev)) in.motion = {};
    in.primary_held = io.MouseDown[ImGuiMouseButton_Left];
    in.secondary_held = io.MouseDown[ImGuiMouseButton_Right];
    in.middle_held = io.MouseDown[ImGuiMouseButton_Middle];
    in.drag_with_secondary = response.drag_button == ImGuiMouseButton_Right;
    in.shift = io.KeyShift;
    in.ctrl = io.KeyCtrl;
    in.alt = io.KeyAlt;
    return in;
}

bool any_button_released() {
    for (int b = 0; b < IM_ARRAYSIZE(ImGui::GetIO().MouseReleased); ++b)
        if (ImGui::IsMouseReleased(b)) return true;
    return false;
}

}  // namespace

bool canvas_pointer_rules(AppState& app, const CanvasResponse& response) {
    const PointerState in = toolkit_pointer(response);
    bool changed = false;
    // These run in the order of a drag's life, so one that starts and stops in the same frame
    // still gets both calls. The results are joined with |=, which, unlike ||, never skips the
    // call on its right.
    if (response.drag_started) changed |= start_gesture(app, in);
    if (response.dragging) changed |= gesture_motion(app, in);
    if (response.drag_stopped) changed |= end_gesture(app, in);
    if (response.clicked[ImGuiMouseButton_Left]) changed |= primary_click(app, in);
    if (response.double_clicked) changed |= double_click(app, in);
    if (response.clicked[ImGuiMouseButton_Right]) secondary_click(app, in);
    return changed;
}

bool canvas_context_menu_host(AppState& app, const CanvasResponse& response) {
    // Opening comes before BeginPopup, so the menu can show in the frame of the click.
    if (response.clicked[ImGuiMouseButton_Right]) ImGui::OpenPopup(CONTEXT_MENU_ID);
    bool changed = false;
    ImGui::SetNextWindowSizeConstraints(ImVec2(CONTEXT_MENU_MIN_WIDTH, 0.0f), ImVec2(FLT_MAX, FLT_MAX));
    if (ImGui::BeginPopup(CONTEXT_MENU_ID)) {
        changed = canvas_context_menu(app);
        ImGui::EndPopup();
    }
    return changed;
}

bool canvas_library_drop(AppState& app) {
    std::optional<Vec2> pointer;
    // The pointer stays empty while the toolkit has no valid mouse position; a button release is
    // passed on all the same.
    if (ImGui::IsMousePosValid()) pointer = Vec2{ImGui::GetIO().MousePos.x, ImGui::GetIO().MousePos.y};
    return drop_library_shape(app, pointer, any_button_released());
}

void canvas_text_editor(AppState& app) { inline_text_editor(app); }

}  // namespace corv
