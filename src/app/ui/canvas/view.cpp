#include "app/ui/canvas/view.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "model/route_bounds.h"

namespace corv {
namespace {

bool is_finite(const Rect& r) {
    return std::isfinite(r.min.x) && std::isfinite(r.min.y) && std::isfinite(r.max.x) &&
           std::isfinite(r.max.y);
}

Rect shrink(const Rect& r, float by) { return {{r.min.x + by, r.min.y + by}, {r.max.x - by, r.max.y - by}}; }

bool is_finite(const WideRect& r) {
    return std::isfinite(r.min_x) && std::isfinite(r.min_y) && std::isfinite(r.max_x) &&
           std::isfinite(r.max_y);
}

// How far from the canvas origin a fitted box may reach on the screen. Floats
// there still lie about a point apart, so a small drawing far out is fitted
// small but in its place rather than large in the wrong one.
constexpr double SCREEN_REACH = 1e7;

// Pans are floats: beyond their range the nearest finite one.
float finite_float(double v) {
    constexpr double LIMIT = std::numeric_limits<float>::max();
    return static_cast<float>(std::clamp(v, -LIMIT, LIMIT));
}

// The smallest shift that brings [lo, hi] inside [min, max]; the low edge
// wins when the span is wider than the room.
double shift_into(double lo, double hi, double min, double max) {
    double d = 0.0;
    if (hi > max) d = max - hi;
    if (lo + d < min) d = min - lo;
    return d;
}

}  // namespace

void update_canvas_rect(View& view, const Rect& canvas) {
    if (view.keep_fitted && (canvas.width() != view.canvas_rect.width() ||
                             canvas.height() != view.canvas_rect.height()))
        view.fit_request = true;
    view.canvas_rect = canvas;
}

void fit_step(View& view, const Doc& doc) {
    fit_step(view, [&doc] { return diagram_extent(doc); });
}

void fit_step(View& view, const std::function<std::optional<WideRect>()>& extent) {
    // A pending fit waits for a canvas that was drawn.
    if (!view.fit_request || !is_finite(view.canvas_rect)) return;
    fit_view(view, extent());
    view.fit_request = false;
}

void fit_view(View& view, const std::optional<WideRect>& bounds) {
    const Rect& canvas = view.canvas_rect;
    if (!bounds || !is_finite(*bounds)) {
        view.zoom = 1.0f;
        view.pan = canvas.size() / 2.0f;
        return;
    }
    const Rect inner = shrink(canvas, FIT_MARGIN);
    // A canvas smaller than its two margins still gets a positive zoom.
    const double room_w = std::max(double{inner.width()}, 1.0);
    const double room_h = std::max(double{inner.height()}, 1.0);
    const double size_w = std::max(bounds->width(), 1.0);
    const double size_h = std::max(bounds->height(), 1.0);
    double z = std::min({room_w / size_w, room_h / size_h, double{FIT_MAX_ZOOM}});
    // A box far out cannot be shown at a zoom that maps it beyond the floats.
    const double reach = std::max({std::abs(bounds->min_x), std::abs(bounds->max_x), std::abs(bounds->min_y),
                                   std::abs(bounds->max_y)});
    if (reach * z > SCREEN_REACH) z = SCREEN_REACH / reach;
    view.zoom = static_cast<float>(std::max(z, double{std::numeric_limits<float>::min()}));
    const double zoom = view.zoom;
    view.pan = {finite_float(double{inner.center().x} - bounds->centre_x() * zoom - canvas.min.x),
                finite_float(double{inner.center().y} - bounds->centre_y() * zoom - canvas.min.y)};
}

void fit_view(View& view, const std::optional<Rect>& bounds) {
    if (!bounds) return fit_view(view, std::optional<WideRect>{});
    fit_view(view, WideRect{bounds->min.x, bounds->min.y, bounds->max.x, bounds->max.y});
}

void set_zoom(View& view, float zoom, std::optional<Vec2> anchor) {
    if (std::isnan(zoom)) return;
    const double old_zoom = view.zoom;
    const float new_zoom = std::clamp(zoom, ZOOM_MIN, ZOOM_MAX);
    view.zoom = new_zoom;
    // Before the first canvas frame (the zoom buttons work on the start
    // page) no point lies under the anchor, and the pan would become NaN.
    // In doubles the point under the anchor stays finite at any zoom.
    if (is_finite(view.canvas_rect) && old_zoom > 0.0) {
        const Vec2 a = anchor.value_or(view.canvas_rect.center());
        const double ax = double{a.x} - view.canvas_rect.min.x, ay = double{a.y} - view.canvas_rect.min.y;
        const double under_x = (ax - view.pan.x) / old_zoom, under_y = (ay - view.pan.y) / old_zoom;
        view.pan = {finite_float(ax - under_x * new_zoom), finite_float(ay - under_y * new_zoom)};
    }
    view.fit_request = false;
    view.keep_fitted = false;
}

void wheel_step(View& view, float zoom_factor, Vec2 scroll_delta, bool shift,
                std::optional<Vec2> pointer) {
    if (zoom_factor != 1.0f) {
        set_zoom(view, view.zoom * zoom_factor, pointer);
        return;
    }
    if (scroll_delta.x == 0.0f && scroll_delta.y == 0.0f) return;
    if (!std::isfinite(scroll_delta.x) || !std::isfinite(scroll_delta.y)) return;
    view.keep_fitted = false;
    if (scroll_delta.x == 0.0f && shift) {
        view.pan.x = finite_float(double{view.pan.x} + scroll_delta.y);
    } else {
        view.pan.x = finite_float(double{view.pan.x} + scroll_delta.x);
        view.pan.y = finite_float(double{view.pan.y} + scroll_delta.y);
    }
}

void scroll_into_view(View& view, const Doc& doc, std::span<const Id> ids) {
    if (!is_finite(view.canvas_rect)) return;
    const std::optional<WideRect> b = diagram_extent(doc, ids);
    if (!b || !is_finite(*b)) return;
    // Screen positions in doubles: far nodes may map beyond the floats.
    const double ox = double{view.canvas_rect.min.x} + view.pan.x;
    const double oy = double{view.canvas_rect.min.y} + view.pan.y;
    const double zoom = view.zoom;
    const double min_x = ox + b->min_x * zoom, max_x = ox + b->max_x * zoom;
    const double min_y = oy + b->min_y * zoom, max_y = oy + b->max_y * zoom;
    const Rect inner = shrink(view.canvas_rect, SCROLL_MARGIN);
    if (inner.min.x <= min_x && max_x <= inner.max.x && inner.min.y <= min_y && max_y <= inner.max.y) return;
    view.pan.x = finite_float(view.pan.x + shift_into(min_x, max_x, inner.min.x, inner.max.x));
    view.pan.y = finite_float(view.pan.y + shift_into(min_y, max_y, inner.min.y, inner.max.y));
}

}  // namespace corv
