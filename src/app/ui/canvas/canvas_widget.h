#pragma once
// The canvas widget: one toolkit item with a fixed id over the canvas
// rectangle that senses the three pointer buttons, and its response for
// the frame. Clicks are reported on release, when the pointer did not move
// beyond the toolkit's drag threshold since the press.

#include <imgui.h>

#include <optional>

#include "model/geom.h"

namespace corv {

struct CanvasResponse {
    bool hovered = false;  // the pointer is over the canvas and nothing covers it
    // Released over the canvas without a drag: primary, secondary, middle.
    bool clicked[3] = {false, false, false};
    bool double_clicked = false;  // the release of the second click of a pair (primary)
    bool drag_started = false;
    bool dragging = false;  // a drag runs in this frame (also in its first)
    bool drag_stopped = false;
    ImGuiMouseButton drag_button = ImGuiMouseButton_Left;  // the button that pressed
    Vec2 press_point;                                       // where that button went down
};

// Presses inside `hole` are left to a widget drawn over it later in the
// frame (the inline text field).
CanvasResponse canvas_widget(ImGuiID id, const Rect& rect, std::optional<Rect> hole = std::nullopt);

// Gives the canvas the keyboard focus (the owner the keyboard routing
// compares with the canvas id).
void focus_canvas(ImGuiID id);

// Whether the canvas widget owns the keyboard focus.
bool canvas_has_focus(ImGuiID id);

}  // namespace corv
