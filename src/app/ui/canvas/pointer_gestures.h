#pragma once
// The pointer rules of the canvas: a drag becomes a pan, a move of the
// selected nodes, a resize of one node, a rubber band or a new connector;
// clicks, double clicks and right clicks select, create and start edits;
// a shape dragged in from the library is dropped. The gesture in progress
// lives in AppState.drag between frames.

#include <optional>

#include "app/app_state.h"
#include "model/geom.h"

namespace corv {

inline constexpr float SNAP_STEP = 10.0f;
inline constexpr float CONNECT_DROP_RADIUS = 12.0f;  // screen points

// The frame's pointer as the rules read it.
struct PointerState {
    std::optional<Vec2> pointer;  // none when the toolkit knows no position
    Vec2 press_point;             // where the button that started the drag went down
    Vec2 motion;                  // the pointer's motion in this frame
    bool primary_held = false, secondary_held = false, middle_held = false;
    bool drag_with_secondary = false;  // the drag was started by the secondary button
    bool shift = false, ctrl = false, alt = false;
};

// Each returns true when it may have changed the document.
bool start_gesture(AppState& app, const PointerState& in);
bool gesture_motion(AppState& app, const PointerState& in);
bool end_gesture(AppState& app, const PointerState& in);

bool primary_click(AppState& app, const PointerState& in);
bool double_click(AppState& app, const PointerState& in);
void secondary_click(AppState& app, const PointerState& in);

// `released`: a pointer button went up in this frame.
bool drop_library_shape(AppState& app, std::optional<Vec2> pointer, bool released);

}  // namespace corv
