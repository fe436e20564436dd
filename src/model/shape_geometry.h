#pragma once
// The geometry of the node shapes in document units: outlines, the open
// lines drawn over some of them, the person figure, the label box and the
// shapes' display names. Pure functions of a shape and its box; a box of zero
// size gives coincident points and a negative size a mirrored figure.

#include <vector>

#include "model/geom.h"
#include "model/types.h"

namespace corv {

using Polygon = std::vector<Vec2>;   // closed implicitly, first point not repeated
using Polyline = std::vector<Vec2>;  // open

// The node's rectangle (x, y)–(x + w, y + h).
Rect node_box(const Node& node);

// The closed outline, clockwise on the screen.
Polygon shape_outline(Shape shape, const Rect& box);

// Points per quarter arc of a rounded rectangle, and in all.
inline constexpr int ROUNDED_ARC_POINTS = 9;
inline constexpr int ROUNDED_RECT_POINTS = 4 * ROUNDED_ARC_POINTS;

// The corner radius a rounded shape asks for before clamping: min(0.3 × H, 10)
// for Rounded and Person, H ÷ 2 for Terminator, 0 for every other shape.
float shape_corner_radius(Shape shape, const Rect& box);
// The radius clamped to 0 .. min(W ÷ 2, H ÷ 2); 0 when that bound is negative.
float clamp_corner_radius(float r, const Rect& box);
// A rectangle with four quarter-circle corners of the clamped radius: 36 points.
Polygon rounded_rect_outline(const Rect& box, float r);

// Sizes that both the outline and the decorations or text box use.
float cylinder_cap_radius(const Rect& box);  // ry = min(0.12 × H, 0.25 × W, 16)
float note_fold(const Rect& box);            // f = min(0.3 × H, 0.2 × W, 18)
float subprocess_bar_inset(const Rect& box); // e = min(0.08 × W, 14)
float person_figure_size(const Rect& box);   // e = min(0.16 × W, 0.32 × H)

// Open lines stroked over the outline: cylinder lip, subprocess bars, note fold.
std::vector<Polyline> shape_decorations(Shape shape, const Rect& box);

// [head, shoulders] of a Person card; empty for every other shape.
std::vector<Polygon> person_parts(Shape shape, const Rect& box);

// The box the label is wrapped in and centred on (not clamped; may be empty).
Rect shape_text_box(Shape shape, const Rect& box);

// The shape's name in the current user-interface language.
const char* shape_display_name(Shape shape);

}  // namespace corv
