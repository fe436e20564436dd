#pragma once
// Rows of diagram text measured and drawn one way for the painted document
// and the inline editor alike: through the glyph cache when it serves the
// weight, else with the toolkit's font.

#include <string_view>

#include <imgui.h>

#include "app/ui/canvas/paint_primitives.h"
#include "model/geom.h"

namespace corv {

class DiagramTextRows {
public:
    // `size` in screen points.
    DiagramTextRows(Painter& painter, float size, bool bold, ImU32 color);

    // Width and height (ascender to descender) of one row, screen points.
    Vec2 measure(std::string_view row) const;
    // Draws the row with its top-left corner at `at`.
    void draw(std::string_view row, Vec2 at) const;

private:
    Painter& painter_;
    GlyphCache* glyphs_;
    ImFont* font_;
    float size_;
    bool bold_;
    ImU32 color_;
};

}  // namespace corv
