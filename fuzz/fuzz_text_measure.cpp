// Measuring and wrapping arbitrary bytes with the real measuring faces: the
// size, the width and the weight come first in the bytes, the text is the rest.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/decode_input.h"
#include "model/text_measure.h"

// Loads the measuring faces before the first input, so that their one-time
// allocations are not taken for leaks of an input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    (void)corv::text_width("x", 14.0f, false);
    (void)corv::text_width("x", 14.0f, true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace corv;
    fuzz::FuzzInput in(data, size);
    const float font_size = in.number();
    const float width = in.number();
    const std::uint8_t flags = in.byte();
    const bool bold = flags & 1;
    const Shape shape = static_cast<Shape>((flags >> 1) % SHAPE_COUNT);
    const std::string text(in.rest());

    const float measured = text_width(text, font_size, bold);
    if (std::isfinite(font_size) && font_size >= 0)
        fuzz::check(!(measured < 0), "a negative text width");

    const std::vector<std::string> lines = wrap_text(text, font_size, bold, width);
    fuzz::check(!lines.empty(), "wrapping gave no line");
    std::size_t kept = 0;
    for (const std::string& line : lines) kept += line.size();
    fuzz::check(kept <= text.size(), "wrapping added bytes");

    Node node;
    node.shape = shape;
    node.w = width;
    node.h = font_size;
    node.text = text;
    node.style.font_size = font_size;
    node.style.bold = bold;
    fit_node_to_text(node);
    node.role = Role::Normal;
    node.shape = Shape::Text;
    fit_node_to_text(node);
    return 0;
}
