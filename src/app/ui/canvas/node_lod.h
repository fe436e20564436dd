#pragma once
// A scene node's outline at the level of detail of a zoom, kept in the
// node until the zoom changes, and the rectangle its fill surely covers.

#include <optional>

#include "app/ui/canvas/canvas_scene.h"

namespace corv {

// The outline with points closer than `merge` (document units, per axis)
// to the last kept one dropped, and the last ones closer than that to the
// first; simplified to `tol` when that is above 0, with the merged outline
// kept for the stroke.
const NodeLod& node_lod(const SceneNode& s, bool convex, float merge, float tol);

// A rectangle of the node box's proportions around the box centre that
// lies inside the outline its level of detail fills (document units); none
// when the centre lies outside it or the fill's triangles may leave gaps.
// Kept with the level of detail.
std::optional<Rect> lod_core(const SceneNode& s, const Rect& box, bool convex);

}  // namespace corv
