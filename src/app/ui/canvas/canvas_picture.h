#pragma once
// The canvas drawing kept as a picture between frames. While the document,
// the zoom, the pixel density and the text being edited stay, and the view
// moves by whole pixels, the drawing is shown again as one image instead of
// painting every element: panning and rubber bands over a large drawing
// then cost almost nothing. A picture is made on the second frame that
// would paint the same, so continuous changes (a node dragged, a zoom) paint
// directly. Painting through the picture gives the pixels painting directly
// gives, but for the rounding of premultiplied colours.

#include <cstdint>
#include <optional>

#include "app/ui/canvas/canvas_paint.h"
#include "app/ui/canvas/canvas_scene.h"
#include "platform/offscreen_pictures.h"

namespace corv {

// Each place that paints a scene through a picture keeps its own.
enum class PictureSlot : std::uint8_t { Canvas, Preview };
inline constexpr std::size_t PICTURE_SLOTS = 2;

// The textures pictures are rendered into; unusable ones (no rendering
// context) make every slot paint directly. Frees the pictures there were.
void set_canvas_pictures(OffscreenPictures pictures);

// Paints the scene's document as paint_scene does, through the slot's
// picture where it can.
void paint_scene_pictured(Painter& painter, const CanvasScene& scene, const ViewTransform& view,
                          std::optional<Id> text_skipped, std::optional<Id> label_skipped,
                          PictureSlot slot = PictureSlot::Canvas);

// Frees the slot's picture and lets go of the document it showed.
void release_picture(PictureSlot slot);

// Renders the pictures made this frame; call after the canvas glyphs
// reached their textures and before the frame is drawn.
void render_canvas_picture();

// How many pictures the slot has made (for tests and measurements).
std::size_t canvas_pictures_made(PictureSlot slot = PictureSlot::Canvas);

}  // namespace corv
