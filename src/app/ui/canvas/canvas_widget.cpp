#include "app/ui/canvas/canvas_widget.h"

#include <imgui_internal.h>

namespace corv {

namespace {

// Per-widget storage key: whether a drag of the current press runs.
ImGuiID drag_key(ImGuiID id) { return ImHashStr("canvas-drag", 0, id); }

}  // namespace

CanvasResponse canvas_widget(ImGuiID id, const Rect& rect, std::optional<Rect> hole) {
    CanvasResponse r;
    ImGuiContext& g = *GImGui;
    const ImRect bb({rect.min.x, rect.min.y}, {rect.max.x, rect.max.y});
    ImGui::SetCursorScreenPos(bb.Min);
    ImGui::ItemSize(bb.GetSize());
    // A fixed id is not hashed through the window's id stack, which is what
    // keeps an active item alive from frame to frame.
    ImGui::KeepAliveID(id);
    if (!ImGui::ItemAdd(bb, id)) return r;

    const bool was_active = g.ActiveId == id;
    const int was_button = g.ActiveIdMouseButton;
    ImGuiStorage* storage = ImGui::GetStateStorage();
    const bool was_dragging = storage->GetBool(drag_key(id), false);
    // A press in the hole belongs to the widget drawn there later in the frame.
    const ImVec2 mouse = g.IO.MousePos;
    if (hole && !was_active && !was_dragging && hole->min.x <= mouse.x && mouse.x <= hole->max.x &&
        hole->min.y <= mouse.y && mouse.y <= hole->max.y) {
        r.hovered = ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenBlockedByActiveItem);
        return r;
    }
    bool hovered = false, held = false;
    const bool released = ImGui::ButtonBehavior(
        bb, id, &hovered, &held,
        ImGuiButtonFlags_MouseButtonLeft | ImGuiButtonFlags_MouseButtonRight | ImGuiButtonFlags_MouseButtonMiddle);
    const bool active = g.ActiveId == id;
    const int button = active ? g.ActiveIdMouseButton : was_button;
    r.hovered = ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenBlockedByActiveItem);

    bool dragging = was_dragging;
    if (button >= 0 && button < 3) {
        r.drag_button = button;
        r.press_point = {g.IO.MouseClickedPos[button].x, g.IO.MouseClickedPos[button].y};
        if (active && !dragging && ImGui::IsMouseDragging(button)) {
            r.drag_started = true;
            dragging = true;
        }
        if (released && was_active && !was_dragging && !dragging) r.clicked[button] = true;
    }
    r.dragging = dragging && active;
    if (dragging && !active) {
        r.drag_stopped = true;
        dragging = false;
    }
    storage->SetBool(drag_key(id), dragging);
    // Reported with the click (on the release), so that the click rules of
    // the same frame run first; a third click of a triple click is no double click.
    r.double_clicked = r.clicked[ImGuiMouseButton_Left] && g.IO.MouseClickedLastCount[ImGuiMouseButton_Left] == 2;
    return r;
}

void focus_canvas(ImGuiID id) {
    ImGuiContext& g = *GImGui;
    ImGui::FocusWindow(g.CurrentWindow);
    ImGui::SetFocusID(id, g.CurrentWindow);
}

bool canvas_has_focus(ImGuiID id) { return GImGui->NavId == id; }

}  // namespace corv
