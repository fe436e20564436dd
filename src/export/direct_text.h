#pragma once
// Text blocks drawn straight onto a cairo surface, with the measuring fonts'
// own glyphs where the measuring places them: one glyph per character, no
// shaping. A PDF keeps them as text (each glyph tied to its characters).
// Blocks the renderer would draw differently are not laid out: characters
// that need shaping or have no glyph, or fonts that do not load; unless the
// block holds a character only a late fallback of the measuring face has,
// which the renderer cannot draw at all.

#include <cairo.h>

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "export/svg_text_block.h"
#include "export/svg_units.h"

namespace corv {

struct GlyphRun {
    std::size_t file = 0;  // in the chain of the block's measuring face
    std::string utf8;
    std::vector<cairo_glyph_t> glyphs;  // in user units
    std::vector<cairo_text_cluster_t> clusters;
};

struct DirectText {
    bool bold = false;
    double font_size = 0.0;
    double r = 0.0, g = 0.0, b = 0.0;
    std::vector<GlyphRun> runs;
    UnitBox box{0, 0, 0, 0};  // where the glyphs' outlines can reach
    bool renderer_lacks_glyphs = false;  // must be drawn here, never by the renderer
};

std::optional<DirectText> lay_out_direct_text(const SvgTextBlock& block);

// Draws as text (glyphs tied to their characters, for a PDF) in the
// current user space with the renderer's glyph settings. On any thread: each
// has its own font objects. False when cairo failed.
bool draw_direct_text(cairo_t* cr, const DirectText& text);

// Fills the glyphs' outlines at their exact places, one text after another,
// as the renderer draws text into pixels.
bool fill_direct_text_outlines(cairo_t* cr, std::span<const DirectText* const> texts);

}  // namespace corv
