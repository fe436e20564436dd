/*
 * Picks the glyph cache or the toolkit font once, in the constructor, and sends both measuring and
 * drawing through that choice, so that a row is drawn by the same path that measured it.
 */
#include "app/ui/canvas/diagram_text_rows.h"

#include <cfloat>

#include "app/ui/glyph_cache.h"
#include "app/ui/ui_fonts.h"

namespace corv {

// font_ reads glyphs_, which works because glyphs_ is declared, and so initialised, first.
DiagramTextRows::DiagramTextRows(Painter& painter, float size, bool bold, ImU32 color)
    : painter_(painter),
      glyphs_(painter.glyphs && painter.glyphs->available(bold) ? painter.glyphs : nullptr),
      font_(glyphs_ ? nullptr : ImGui::GetFont()),
      size_(size),
      bold_(bold),
      color_(color) {
    // GetFrameCount reads the current context, hence the test for one before it.
    if (glyphs_ && ImGui::GetCurrentContext()) glyphs_->begin_frame(ImGui::GetFrameCount());
}

Vec2 DiagramTextRows::measure(std::string_view row) const {
    if (glyphs_) {
        const LineMetrics m = glyphs_->measure(row, size_, bold_);
        return {m.width, m.height};
    }
    // The toolkit's fonts take the characters the canvas borrows from the next frame on.
    note_ui_text(row);
    // FLT_MAX and a wrap width of 0 keep the row on one line.
    const ImVec2 e =
        font_->CalcTextSizeA(toolkit_text_size(font_, size_), FLT_MAX, 0.0f, row.data(), row.data() + row.size());
    return {e.x, e.y};
}

void DiagramTextRows::draw(std::string_view row, Vec2 at) const {
    if (!finite(at)) return;
    if (glyphs_)
        glyphs_->draw(*painter_.list, row, size_, bold_, at, color_, painter_.pixels_per_point);
    else
        painter_.list->AddText(font_, toolkit_text_size(font_, size_), {at.x, at.y}, color_, row.data(),
                               row.data() + row.size());
}

}  // namespace corv
