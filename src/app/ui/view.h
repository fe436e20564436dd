#pragma once
// The one view through which the canvas shows the document: a pan offset
// and a zoom mapping document units to screen points inside canvas_rect.

#include <limits>

#include "model/geom.h"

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

}  // namespace corv
