#pragma once
// A document previewed in a rectangle, as paint_doc_fitted fits it, painted
// the way the canvas paints a large document: from a scene of its own kept
// between frames (the canvas's scene is left alone), with the canvas's level
// of detail, and through a picture of its own while the document and the
// rectangle stay. A dialog showing the preview of a large table then costs
// a frame what the canvas costs with the same document fitted.

#include <optional>

#include "app/ui/canvas/canvas_picture.h"
#include "app/ui/canvas/canvas_scene.h"
#include "app/ui/canvas/paint_primitives.h"
#include "model/geom.h"
#include "model/types.h"

namespace corv {

class FittedPreview {
public:
    // The picture is kept in `slot`, until clear() or until the pictures
    // are set again.
    explicit FittedPreview(PictureSlot slot) : slot_(slot) {}
    FittedPreview(const FittedPreview&) = delete;
    FittedPreview& operator=(const FittedPreview&) = delete;

    // The whole document scaled (never above max_zoom) and centred into
    // rect, clipped to it; an empty document draws nothing.
    void paint(Painter& painter, const Doc& doc, const Rect& rect, float max_zoom);

    // Lets go of the document, its scene and its picture.
    void clear();

private:
    PictureSlot slot_;
    CanvasScene scene_;
    bool measured_ = false;  // bounds_ belongs to the scene's document
    std::optional<Rect> bounds_;
};

}  // namespace corv
