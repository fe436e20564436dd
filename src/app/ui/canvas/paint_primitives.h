#pragma once
// The three drawing operations between the diagram painters and the
// toolkit's draw list: stroked paths (plain or dashed), filled polygons
// (fan or ear clipping) and diagram text. Colours arrive premultiplied and
// are handed to the draw list in its straight alpha; a transparent colour
// draws nothing.

#include <cstddef>
#include <span>
#include <string_view>

#include <imgui.h>

#include "app/ui/canvas/paint_geometry.h"
#include "model/geom.h"

namespace corv {

class GlyphCache;

struct Painter {
    ImDrawList* list = nullptr;
    // Diagram text; null (or a cache without textures) uses the toolkit's font.
    GlyphCache* glyphs = nullptr;
    float pixels_per_point = 1.0f;

    Rect clip() const;
};

// A painter on the list with the process's glyph cache and the frame's
// pixel density.
Painter make_painter(ImDrawList* list);

struct Stroke {
    float width = 0.0f;  // screen points
    PaintColor color;
};

// The straight-alpha colour the draw list takes.
ImU32 to_draw_color(PaintColor c);

// Toolkit lines and rectangle outlines exactly on the given points: the
// toolkit's own AddLine and AddRect move them by half a point. Nothing is
// drawn for a coordinate that is not finite.
void stroke_line(ImDrawList& list, Vec2 a, Vec2 b, ImU32 color, float width);
void stroke_rect(ImDrawList& list, const Rect& r, ImU32 color, float rounding, float width);
void fill_rect(ImDrawList& list, const Rect& r, ImU32 color, float rounding = 0.0f);

// Shapes with a coordinate that is not finite are not drawn.
void paint_path(Painter& painter, std::span<const Vec2> points, bool closed, Stroke stroke,
                bool dashed);

void fill_polygon(Painter& painter, std::span<const Vec2> points, PaintColor color, bool convex);

// `box` and `font_size` in document units; the text is wrapped at document
// scale and drawn at screen scale. The wrapped lines are kept between frames
// (wrapped_text_cache); only lines that reach into the clip rectangle are
// laid out, a long line only where it is in view, and one text draws at most
// MAX_TEXT_BYTES_DRAWN bytes.
// A text smaller than TEXT_BAR_BELOW on the screen (points) is drawn as
// its bar (text_bar_rect); one of white space only not at all.
inline constexpr std::size_t MAX_TEXT_BYTES_DRAWN = std::size_t{1} << 20;
inline constexpr float TEXT_BAR_BELOW = 2.0f;
bool text_paints_nothing(std::string_view text);
void paint_text(Painter& painter, const ViewTransform& view, std::string_view text, const Rect& box,
                float font_size, bool bold, PaintColor color, bool left_align);

}  // namespace corv
