/*
 * Paints a document from a scene kept between calls, and measures that scene again only after it
 * changed or was cleared.
 */
#include "app/ui/canvas/fitted_preview.h"

#include "app/ui/canvas/canvas_paint.h"
#include "app/ui/canvas/paint_geometry.h"

namespace corv {

void FittedPreview::paint(Painter& painter, const Doc& doc, const Rect& rect, float max_zoom) {
    // update_scene has to stay the left operand: behind !measured_ it would be skipped, and an
    // outdated scene measured.
    if (update_scene(scene_, doc) || !measured_) {
        bounds_ = float_bounds(scene_extent(scene_));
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
