#include "app/ui/canvas/fitted_preview.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/ui/canvas/canvas_paint.h"
#include "app/ui/canvas/paint_geometry.h"

namespace corv {

namespace {

float to_float_range(double v) {
    constexpr double LIMIT = std::numeric_limits<float>::max();
    if (std::isnan(v)) return std::numeric_limits<float>::quiet_NaN();
    return static_cast<float>(std::clamp(v, -LIMIT, LIMIT));
}

// diagram_bounds of the scene's document, from the routes it holds.
std::optional<Rect> scene_bounds(const CanvasScene& scene) {
    const std::optional<WideRect> box = scene_extent(scene);
    if (!box) return std::nullopt;
    return Rect{{to_float_range(box->min_x), to_float_range(box->min_y)},
                {to_float_range(box->max_x), to_float_range(box->max_y)}};
}

}  // namespace

void FittedPreview::paint(Painter& painter, const Doc& doc, const Rect& rect, float max_zoom) {
    if (update_scene(scene_, doc) || !measured_) {
        bounds_ = scene_bounds(scene_);
        measured_ = true;
    }
    if (!bounds_) return;
    const ViewTransform view = fitted_transform(*bounds_, rect, max_zoom);
    if (!view.usable()) return;
    painter.list->PushClipRect({rect.min.x, rect.min.y}, {rect.max.x, rect.max.y}, true);
    paint_scene_pictured(painter, scene_, view, std::nullopt, std::nullopt, slot_);
    painter.list->PopClipRect();
}

void FittedPreview::clear() {
    release_picture(slot_);
    scene_ = CanvasScene{};
    measured_ = false;
    bounds_.reset();
}

}  // namespace corv
