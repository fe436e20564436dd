#pragma once
// The one view through which the canvas shows the document: a pan offset
// and a zoom mapping document units to screen points inside canvas_rect.

#include <functional>
#include <limits>
#include <optional>
#include <span>

#include "model/geom.h"
#include "model/route_bounds.h"
#include "model/types.h"

namespace corv {

inline constexpr float ZOOM_MIN = 0.1f;
inline constexpr float ZOOM_MAX = 5.0f;
inline constexpr float FIT_MAX_ZOOM = 1.25f;
inline constexpr float FIT_MARGIN = 40.0f;
inline constexpr float SCROLL_MARGIN = 30.0f;

struct View {
    // Empty (min at +inf, max at -inf) until the first canvas frame records it.
    Rect canvas_rect{{std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity()},
                     {-std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()}};
    Vec2 pan;
    float zoom = 1.0f;
    bool fit_request = true;
    bool keep_fitted = true;

    Vec2 to_screen(Vec2 doc) const { return canvas_rect.min + pan + doc * zoom; }
    Vec2 to_doc(Vec2 screen) const { return (screen - canvas_rect.min - pan) / zoom; }
};

// First thing in every canvas frame: records the rectangle the canvas got and,
// while the view keeps fitted, asks for a fit when its size changed.
void update_canvas_rect(View& view, const Rect& canvas);

// Fits the whole drawing into the canvas when a fit was asked for, then drops
// the request. Waits while the canvas has never been drawn.
// The drawing's box is asked for only then.
void fit_step(View& view, const Doc& doc);
void fit_step(View& view, const std::function<std::optional<WideRect>()>& extent);

// Centres the box in the canvas at the largest zoom (at most FIT_MAX_ZOOM)
// that shows it whole; without a box (or one that is not finite), zoom 1
// with the origin at the centre. Far from the origin the zoom also stays
// low enough for the box to map to finite screen points; pan and zoom are
// always finite and the zoom positive.
void fit_view(View& view, const std::optional<WideRect>& bounds);
void fit_view(View& view, const std::optional<Rect>& bounds);

// Zooms to `zoom` (clamped to ZOOM_MIN .. ZOOM_MAX; not a number changes
// nothing) keeping the document point under `anchor` (default: the canvas
// centre) in place as far as a finite pan allows; the view stops keeping
// fitted. Before the canvas was first drawn the pan stays as it is.
void set_zoom(View& view, float zoom, std::optional<Vec2> anchor = std::nullopt);

// One frame of wheel and pinch input over the canvas: the toolkit's zoom
// factor (1 for none) wins over its scroll delta; Shift turns a plain
// vertical wheel into sideways panning. `pointer` is where the toolkit knows
// the pointer to be.
void wheel_step(View& view, float zoom_factor, Vec2 scroll_delta, bool shift,
                std::optional<Vec2> pointer);

// Pans as little as possible to show the listed nodes (and the connectors
// among them) SCROLL_MARGIN inside the canvas; the top-left edge wins when
// they do not fit. Nothing before the canvas was first drawn.
void scroll_into_view(View& view, const Doc& doc, std::span<const Id> ids);

}  // namespace corv
