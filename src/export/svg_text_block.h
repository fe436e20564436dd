#pragma once
// A text block as the SVG writer writes it, read back: its font, colour,
// anchor and lines. Anything written some other way is not read.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corv {

struct SvgTextLine {
    double x = 0.0, y = 0.0;  // the anchor point on the baseline
    std::string text;         // unescaped
};

struct SvgTextBlock {
    double font_size = 0.0;
    bool bold = false;
    bool centred = false;  // anchored in the middle, else at the start
    unsigned char r = 0, g = 0, b = 0;
    std::vector<SvgTextLine> lines;
};

// None unless `unit` is exactly one writer's text element (with its line end).
std::optional<SvgTextBlock> read_svg_text_block(std::string_view unit);

}  // namespace corv
