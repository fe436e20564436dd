#pragma once
// What an export can hold. A drawing beyond it is refused with one message
// rather than written as a file that shows nothing or cannot be read.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "export/svg_writer.h"
#include "model/result.h"

namespace corv {

// "the drawing is too large to export", in the interface language.
std::string drawing_too_large_text();

// Whether every number in the tags of the SVG writer's text is finite. Far
// out in the float range the writer's sums overflow (a width of "inf").
// Texts are escaped, so nothing in them counts as a tag.
bool svg_numbers_finite(std::string_view svg);

// diagram_to_svg, refused when a number in it is not finite.
Result<SvgImage> exportable_svg(const Doc& doc, std::optional<std::span<const Id>> selection, bool opaque,
                                float margin);

// The longest page side the PDF converter draws: its coordinates are
// fixed-point numbers below 2^23, and a larger page ends the program.
inline constexpr double MAX_PDF_SIDE = 8000000.0;

}  // namespace corv
