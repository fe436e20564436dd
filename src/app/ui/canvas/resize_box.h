#pragma once
// The box a node gets while one of its resize handles follows the pointer:
// the handle's edges move to the pointer, the node keeps a minimum size, and
// a corner handle keeps the start box's proportions when asked to.

#include "app/ui/canvas/resize_handle.h"
#include "model/geom.h"

namespace corv {

inline constexpr float MIN_NODE_SIZE = 16.0f;

// `start`: the box at the press; `q`: the pointer in document units (already
// snapped when snapping is on). The aspect is kept only for corner handles
// and only when the start box has a width and a height above 0.
Rect resized_box(const Rect& start, ResizeHandle handle, Vec2 q, bool keep_aspect);

}  // namespace corv
