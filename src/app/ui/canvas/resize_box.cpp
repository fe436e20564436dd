/*
 * Computes a dragged node's box from its box at the press and the current pointer, keeping nothing
 * between calls. The handle's edges first jump to the pointer, then each axis is brought up to the
 * minimum size, and last a corner drag may be rescaled to the start proportions. The scaling has
 * to come last, because its factor is taken from edges that already meet the minimum.
 */
#include "app/ui/canvas/resize_box.h"

#include <algorithm>

namespace corv {

namespace {

bool is_corner(ResizeHandle h) {
    return h == ResizeHandle::TopLeft || h == ResizeHandle::TopRight || h == ResizeHandle::BottomRight ||
           h == ResizeHandle::BottomLeft;
}

// Handles whose left or top edge moves (the others move the right or bottom one).
bool moves_left(ResizeHandle h) {
    return h == ResizeHandle::TopLeft || h == ResizeHandle::BottomLeft || h == ResizeHandle::Left;
}
bool moves_top(ResizeHandle h) {
    return h == ResizeHandle::TopLeft || h == ResizeHandle::Top || h == ResizeHandle::TopRight;
}

}  // namespace

Rect resized_box(const Rect& s, ResizeHandle handle, Vec2 q, bool keep_aspect) {
    float left = s.min.x, top = s.min.y, right = s.max.x, bottom = s.max.y;
    switch (handle) {
        case ResizeHandle::TopLeft: left = q.x; top = q.y; break;
        case ResizeHandle::Top: top = q.y; break;
        case ResizeHandle::TopRight: top = q.y; right = q.x; break;
        case ResizeHandle::Right: right = q.x; break;
        case ResizeHandle::BottomRight: right = q.x; bottom = q.y; break;
        case ResizeHandle::Bottom: bottom = q.y; break;
        case ResizeHandle::BottomLeft: left = q.x; bottom = q.y; break;
        case ResizeHandle::Left: left = q.x; break;
    }
    // A pointer dragged past the opposite edge gives a negative width, which this test also
    // catches, so the box does not flip. With right at 100 and the Left handle dragged to 95, left
    // becomes 84.
    if (right - left < MIN_NODE_SIZE) {
        if (moves_left(handle)) left = right - MIN_NODE_SIZE;
        else right = left + MIN_NODE_SIZE;
    }
    if (bottom - top < MIN_NODE_SIZE) {
        if (moves_top(handle)) top = bottom - MIN_NODE_SIZE;
        else bottom = top + MIN_NODE_SIZE;
    }

    const float sw = s.width(), sh = s.height();
    // A start box without width or height (files allow one) has no ratio to
    // keep: dividing by it would write an infinite or NaN box.
    if (keep_aspect && is_corner(handle) && sw > 0.0f && sh > 0.0f) {
        // The larger ratio wins, so neither side ends up shorter than the pointer asked for. A 100
        // × 50 box dragged to 150 × 60 has ratios 1.5 and 1.2 and becomes 150 × 75.
        const float k = std::max((right - left) / sw, (bottom - top) / sh);
        const float w = sw * k, h = sh * k;
        switch (handle) {
            // Each case rebuilds the box from the start corner opposite the handle, which
            // therefore stays put.
            case ResizeHandle::TopLeft: left = s.max.x - w; top = s.max.y - h; right = s.max.x; bottom = s.max.y; break;
            case ResizeHandle::TopRight: left = s.min.x; top = s.max.y - h; right = s.min.x + w; bottom = s.max.y; break;
            case ResizeHandle::BottomRight: left = s.min.x; top = s.min.y; right = s.min.x + w; bottom = s.min.y + h; break;
            case ResizeHandle::BottomLeft: left = s.max.x - w; top = s.min.y; right = s.max.x; bottom = s.min.y + h; break;
            default: break;
        }
    }
    return {{left, top}, {right, bottom}};
}

}  // namespace corv
