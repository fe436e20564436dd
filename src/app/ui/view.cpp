#include "app/ui/view.h"

#include <algorithm>
#include <cmath>

#include "model/route_bounds.h"

namespace corv {
namespace {

bool is_finite(const Rect& r) {
    return std::isfinite(r.min.x) && std::isfinite(r.min.y) && std::isfinite(r.max.x) &&
           std::isfinite(r.max.y);
}

Rect shrink(const Rect& r, float by) { return {{r.min.x + by, r.min.y + by}, {r.max.x - by, r.max.y - by}}; }

bool contains(const Rect& r, Vec2 p) {
    return r.min.x <= p.x && p.x <= r.max.x && r.min.y <= p.y && p.y <= r.max.y;
}

// The smallest shift that brings [lo, hi] inside [min, max]; the low edge
// wins when the span is wider than the room.
float shift_into(float lo, float hi, float min, float max) {
    float d = 0.0f;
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
    // A pending fit waits for a canvas that was drawn.
    if (!view.fit_request || !is_finite(view.canvas_rect)) return;
    fit_view(view, diagram_bounds(doc));
    view.fit_request = false;
}

void fit_view(View& view, const std::optional<Rect>& bounds) {
    const Rect& canvas = view.canvas_rect;
    if (!bounds) {
        view.zoom = 1.0f;
        view.pan = canvas.size() / 2.0f;
        return;
    }
    const Rect inner = shrink(canvas, FIT_MARGIN);
    // A canvas smaller than its two margins still gets a positive zoom.
    const float room_w = std::max(inner.width(), 1.0f);
    const float room_h = std::max(inner.height(), 1.0f);
    const float size_w = std::max(bounds->width(), 1.0f);
    const float size_h = std::max(bounds->height(), 1.0f);
    const float z = std::min(room_w / size_w, room_h / size_h);
    view.zoom = std::min(z, FIT_MAX_ZOOM);
    view.pan = inner.center() - bounds->center() * view.zoom - canvas.min;
}

void set_zoom(View& view, float zoom, std::optional<Vec2> anchor) {
    const float old_zoom = view.zoom;
    const float new_zoom = std::clamp(zoom, ZOOM_MIN, ZOOM_MAX);
    view.zoom = new_zoom;
    // Before the first canvas frame (the zoom buttons work on the start
    // page) no point lies under the anchor, and the pan would become NaN.
    if (is_finite(view.canvas_rect)) {
        const Vec2 a = anchor.value_or(view.canvas_rect.center());
        const Vec2 under = (a - view.canvas_rect.min - view.pan) / old_zoom;
        view.pan = a - view.canvas_rect.min - under * new_zoom;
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
    view.keep_fitted = false;
    if (scroll_delta.x == 0.0f && shift) {
        view.pan.x += scroll_delta.y;
    } else {
        view.pan.x += scroll_delta.x;
        view.pan.y += scroll_delta.y;
    }
}

void scroll_into_view(View& view, const Doc& doc, std::span<const Id> ids) {
    if (!is_finite(view.canvas_rect)) return;
    const std::optional<Rect> b = diagram_bounds(doc, ids);
    if (!b) return;
    const Vec2 smin = view.to_screen(b->min);
    const Vec2 smax = view.to_screen(b->max);
    const Rect inner = shrink(view.canvas_rect, SCROLL_MARGIN);
    if (contains(inner, smin) && contains(inner, smax)) return;
    view.pan.x += shift_into(smin.x, smax.x, inner.min.x, inner.max.x);
    view.pan.y += shift_into(smin.y, smax.y, inner.min.y, inner.max.y);
}

}  // namespace corv
