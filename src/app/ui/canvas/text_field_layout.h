#pragma once
// Where the inline text field puts each row of its text on the screen: the
// rows of wrap_text placed exactly as the painter places a node's text
// (centred or left-aligned in the text box, the block centred vertically),
// mapped back to byte ranges of the text so that the caret, the selection
// and pointer hits fall where the glyphs are drawn.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/ui/canvas/paint_geometry.h"
#include "model/geom.h"

namespace corv {

// Width and height of one row in screen points.
using RowMeasure = std::function<Vec2(std::string_view)>;

struct FieldRow {
    std::size_t begin = 0;  // first caret position on this row
    std::size_t start = 0;  // bytes start .. end are the drawn row
    std::size_t end = 0;
    Vec2 pos;               // top-left corner of the drawn row, screen points
    float width = 0.0f;
    float slot_top = 0.0f;  // top of the row's line slot, screen points
};

struct FieldLayout {
    std::vector<FieldRow> rows;  // the wrapped lines, then one per trailing line break
    std::size_t wrapped = 1;     // rows counted by wrap_text (at least 1)
    float slot_height = 0.0f;    // 1.3 × font size × zoom
    float top = 0.0f;            // T: top of the centred block
    float left = 0.0f, right = 0.0f;  // the text box's screen edges

    // The row that shows the caret at `pos`.
    std::size_t row_of(std::size_t pos) const;
    // Last caret position of a row (before a line break that ends it).
    std::size_t row_limit(std::string_view text, std::size_t row) const;
};

// `lines`: wrap_text of `text` at the box width in document units.
FieldLayout layout_field(std::string_view text, const std::vector<std::string>& lines, const ViewTransform& view,
                         const Rect& box, float font_size, bool left_align, const RowMeasure& measure);

// Screen x of the caret at `pos`.
float caret_x(const FieldLayout& layout, std::string_view text, std::size_t pos, const RowMeasure& measure);

// The caret position nearest to the screen point.
std::size_t field_hit(const FieldLayout& layout, std::string_view text, Vec2 p, const RowMeasure& measure);

// The caret position on `row` nearest to screen x.
std::size_t row_hit(const FieldLayout& layout, std::string_view text, std::size_t row, float x,
                    const RowMeasure& measure);

}  // namespace corv
