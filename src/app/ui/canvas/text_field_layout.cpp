/*
 * Maps byte offsets of the field's text to screen positions and back. layout_field walks the
 * wrapped lines in order, finds each again in the text and gives it a row with its byte range and
 * place. caret_x and row_hit then measure pieces of a row's text to turn an offset into an x or an
 * x into an offset, and field_hit first picks the row from the y. They need the same text the
 * layout was built from, and at least one row, which layout_field provides even for an empty text.
 */
#include "app/ui/canvas/text_field_layout.h"

#include <algorithm>
#include <cmath>

#include "app/ui/canvas/text_field_edit.h"
#include "model/text_measure.h"

namespace corv {

namespace {

// Line breaks are not drawn and take no room.
std::string_view drawn(std::string_view s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

}  // namespace

// Rows are in order of `begin`, so the last one that starts at or before `pos` holds it. At a soft
// wrap the shared offset thus belongs to the lower row.
std::size_t FieldLayout::row_of(std::size_t pos) const {
    std::size_t r = 0;
    for (std::size_t i = 1; i < rows.size(); ++i) {
        if (rows[i].begin <= pos) r = i;
        else break;
    }
    return r;
}

std::size_t FieldLayout::row_limit(std::string_view text, std::size_t row) const {
    if (row + 1 >= rows.size()) return text.size();
    std::size_t limit = rows[row + 1].begin;
    // The offset after a line break is the next row's first position. In "ab\ncd" the second row
    // begins at 3, so the first one ends at 2.
    if (limit > 0 && limit <= text.size() && text[limit - 1] == '\n') --limit;
    return std::max(limit, rows[row].begin);
}

FieldLayout layout_field(std::string_view text, const std::vector<std::string>& lines, const ViewTransform& view,
                         const Rect& box, float font_size, bool left_align, const RowMeasure& measure) {
    FieldLayout out;
    out.wrapped = std::max<std::size_t>(lines.size(), 1);
    out.slot_height = LINE_HEIGHT_FACTOR * font_size * view.zoom;
    const float H = static_cast<float>(out.wrapped) * out.slot_height;
    const Rect s = view.to_screen(box);
    // Rows added below for trailing line breaks are not counted in H, so they hang under the block
    // without shifting the wrapped lines.
    out.top = (s.min.y + s.max.y) * 0.5f - H * 0.5f;
    out.left = s.min.x;
    out.right = s.max.x;

    const auto place = [&](FieldRow& row, std::size_t i) {
        const Vec2 size = measure(drawn(text.substr(row.start, row.end - row.start)));
        row.width = size.x;
        row.pos = text_line_position(view, box, font_size, out.wrapped, i, size.x, size.y, left_align);
        row.slot_top = out.top + static_cast<float>(i) * out.slot_height;
    };

    // Each line is a stretch of the text, in order; between two lines lie
    // only blanks, or a line break where a paragraph ends.
    std::size_t pos = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        FieldRow row;
        const std::size_t nl = text.find('\n', pos);
        if (i == 0) {
            row.begin = 0;
            row.start = line.empty() ? 0 : std::min(text.find(line, 0), text.size());
        } else if (line.empty()) {
            row.begin = row.start = nl == std::string_view::npos ? text.size() : nl + 1;
        } else {
            // A line that is not found gives npos, which the min turns into an empty row at the
            // end of the text.
            const std::size_t at = std::min(text.find(line, pos), text.size());
            row.start = at;
            // After a line break the row begins right behind it, so blanks before the drawn part
            // belong to this row. At a soft wrap they stay with the row above: "ab cd" split into
            // "ab" and "cd" begins its second row at 3.
            row.begin = nl != std::string_view::npos && nl < at ? nl + 1 : at;
        }
        row.end = std::min(row.start + line.size(), text.size());
        place(row, i);
        out.rows.push_back(row);
        pos = row.end;
    }
    if (out.rows.empty()) {
        FieldRow row;
        place(row, 0);
        out.rows.push_back(row);
        pos = 0;
    }
    // Line breaks after the last wrapped line (wrap_text drops the empty
    // lines they end in) still give the caret a row of its own.
    for (std::size_t nl = text.find('\n', pos); nl != std::string_view::npos; nl = text.find('\n', nl + 1)) {
        FieldRow row;
        // For "ab\n" with the single line "ab", the search from 2 finds the break there and adds
        // an empty row at 3.
        row.begin = row.start = row.end = nl + 1;
        place(row, out.rows.size());
        if (row.begin > out.rows.back().begin) out.rows.push_back(row);
    }
    return out;
}

namespace {

float x_on_row(const FieldRow& row, std::string_view text, std::size_t pos, const RowMeasure& measure) {
    pos = std::min(pos, text.size());
    if (pos >= row.start) return row.pos.x + measure(drawn(text.substr(row.start, pos - row.start))).x;
    // `pos` lies in blanks ahead of the drawn part, so the caret goes left of it by their width.
    return row.pos.x - measure(text.substr(pos, row.start - pos)).x;
}

}  // namespace

float caret_x(const FieldLayout& layout, std::string_view text, std::size_t pos, const RowMeasure& measure) {
    return x_on_row(layout.rows[layout.row_of(pos)], text, pos, measure);
}

std::size_t row_hit(const FieldLayout& layout, std::string_view text, std::size_t row, float x,
                    const RowMeasure& measure) {
    const std::size_t limit = layout.row_limit(text, row);
    std::size_t best = layout.rows[row].begin;
    float best_d = INFINITY;
    for (std::size_t p = layout.rows[row].begin;; p = next_char(text, p)) {
        const float d = std::abs(x_on_row(layout.rows[row], text, p, measure) - x);
        if (d < best_d) {
            best_d = d;
            best = p;
        }
        // Testing after the comparison lets the limit itself be chosen and gives an empty row its
        // one position.
        if (p >= limit) break;
    }
    return best;
}

std::size_t field_hit(const FieldLayout& layout, std::string_view text, Vec2 p, const RowMeasure& measure) {
    const float r = std::floor((p.y - layout.top) / layout.slot_height);
    const std::size_t last = layout.rows.size() - 1;
    // NaN and points above the block fail the test and take row 0 before the unsigned cast. With
    // top 80, slot height 20 and y 125, r is 2.
    const std::size_t row = !(r > 0.0f) ? 0 : std::min(static_cast<std::size_t>(r), last);
    return row_hit(layout, text, row, p.x, measure);
}

}  // namespace corv
