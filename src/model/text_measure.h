#pragma once
// Measuring and wrapping diagram text with the measuring fonts, and growing
// nodes so their text fits.

#include <string>
#include <string_view>
#include <vector>

#include "model/types.h"

namespace corv {

class FontFace;

// Line height of diagram text is this factor times the font size everywhere.
inline constexpr float LINE_HEIGHT_FACTOR = 1.3f;

// Advance width in document units of `text` at font `size` with the bold or
// regular measuring face; without a face 0.58 (bold) or 0.53 × size per
// character. Allocates nothing.
float text_width(std::string_view text, float size, bool bold);

// The same with an explicit face (null: the fallback widths).
float text_width_with(const FontFace* face, std::string_view text, float size, bool bold);

// Greedy word wrap to `width` (at least `size`); always at least one line.
std::vector<std::string> wrap_text(std::string_view text, float size, bool bold, float width);

// The same with an explicit face (null: the fallback widths).
std::vector<std::string> wrap_text_with(const FontFace* face, std::string_view text, float size,
                                        bool bold, float width);

// Grows a Normal node downwards until its wrapped text fits its text box, and
// widens a Text node about its centre to its widest line (below 420 units).
void fit_node_to_text(Node& node);

}  // namespace corv
