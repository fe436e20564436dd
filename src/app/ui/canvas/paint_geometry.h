#pragma once
// The arithmetic of diagram painting, apart from any painter: painter
// colours, dash pieces, the view transform, arrowheads, label and text
// placement, fitted previews and shape icons. Plain functions with exact
// results; the painters in paint_primitives / paint_doc emit what these give.

#include <cmath>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "model/geom.h"
#include "model/types.h"

namespace corv {

// 8-bit RGBA with r, g, b premultiplied by a.
struct PaintColor {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const PaintColor&) const = default;
    bool transparent() const { return a == 0; }
};

// Each of r, g, b times a / 255, rounded; a = 0 gives all zero.
PaintColor premultiply(Rgba c);
// Every channel, alpha included: integer part of channel × f + 0.5, clamped.
PaintColor fade(PaintColor c, float f);
// Back to straight alpha: r, g, b × 255 / a rounded and clamped; a = 0 gives
// all zero (there is no colour to recover).
Rgba unpremultiply(PaintColor c);

// Document point p is drawn at origin + zoom × p.
struct ViewTransform {
    Vec2 origin;
    float zoom = 1.0f;
    Vec2 to_screen(Vec2 p) const { return origin + p * zoom; }
    Rect to_screen(const Rect& r) const { return {to_screen(r.min), to_screen(r.max)}; }
    // Nothing is painted or hit through a zoom that is not above 0.
    bool usable() const { return zoom > 0.0f; }
};

struct Segment {
    Vec2 a, b;
    bool operator==(const Segment&) const = default;
};

// Whether every coordinate is a finite number: geometry far out in a
// document overflows to infinity on the screen, and the toolkit must never
// see such a value.
inline bool finite(Vec2 p) { return std::isfinite(p.x) && std::isfinite(p.y); }
inline bool finite(const Rect& r) { return finite(r.min) && finite(r.max); }
inline bool all_finite(std::span<const Vec2> points) {
    for (Vec2 p : points)
        if (!finite(p)) return false;
    return true;
}

// Dash pattern: 4 u on, 3 u off with u = max(width, 1), carried over the
// corners, starting with a dash at the first point; a closed path also
// dashes its closing side. With a clip rectangle, only the dashes that reach
// into it (grown by the stroke) are given, so their number follows the clip,
// not the path's length. Segments with a coordinate that is not finite are
// left out without advancing the pattern.
std::vector<Segment> dash_pieces(std::span<const Vec2> points, bool closed, float width,
                                 const Rect* clip = nullptr);

// Consecutive equal points dropped (for a closed path also a last point
// equal to the first): a stroke doubles back at a repeated point.
std::vector<Vec2> without_repeats(std::span<const Vec2> points, bool closed);

// Drops the points whose removal moves the line by no more than `tol`; the
// ends of an open line stay, a closed outline keeps at least three points
// (else it is left whole). Nothing changes for tol <= 0.
void simplify_polyline(std::vector<Vec2>& points, float tol, bool closed);

// Arrowhead on a route end: tip, then the two base corners (document units).
struct ArrowHead {
    Vec2 tip, left, right;
};
inline float arrow_length(float edge_width) { return 2.2f * edge_width + 7.0f; }
ArrowHead arrow_head(Vec2 tip, Vec2 before, float edge_width);

// The bar that stands in for text too small to read, in screen points.
Rect text_bar_rect(const ViewTransform& view, const Rect& box, float font_size);

// Screen top-left of line i of n in a text block of font size `font_size`
// laid out in `box` (document units); gw and gh are the laid-out line's
// screen width and height.
Vec2 text_line_position(const ViewTransform& view, const Rect& box, float font_size,
                        std::size_t line_count, std::size_t i, float gw, float gh,
                        bool left_align);

// The transform that fits a drawing with these bounds, grown by 12 units,
// into rect, never above max_zoom, centred.
inline constexpr float PREVIEW_MARGIN = 12.0f;
ViewTransform fitted_transform(const Rect& bounds, const Rect& rect, float max_zoom);

// The transform and the temporary node of a shape icon in rect.
struct ShapeIcon {
    ViewTransform view;
    Node node;
};
ShapeIcon shape_icon(Shape shape, const Rect& rect, PaintColor fill);

// Screen boxes of culling: whether a box reaches into the clip rectangle.
inline bool reaches_into(const Rect& box, const Rect& clip) {
    return box.min.y <= clip.max.y && box.min.x <= clip.max.x && box.max.x >= clip.min.x &&
           box.max.y >= clip.min.y;
}

}  // namespace corv
