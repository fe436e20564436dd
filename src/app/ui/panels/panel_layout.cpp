/*
 * Helpers for laying out panel widgets by hand. WrapRow keeps its own pen position and line
 * height: call place with a widget's size, then draw that widget, and let the row go out of scope
 * before drawing below it. The size functions predict what a widget will take up, so place can
 * decide on wrapping before it is drawn.
 */
#include "app/ui/panels/panel_layout.h"

#include <algorithm>
#include <cmath>

#include <imgui_internal.h>

#include "app/ui/ui_colors.h"
#include "app/ui/ui_fonts.h"
#include "app/ui/ui_style.h"

namespace corv {

// The right edge is fixed here, from the width available at this moment.
WrapRow::WrapRow(ImVec2 spacing, bool wrap) : spacing_(spacing), wrap_(wrap) {
    const ImVec2 start = ImGui::GetCursorScreenPos();
    left_ = start.x;
    right_ = start.x + ImGui::GetContentRegionAvail().x;
    line_top_ = start.y;
    x_ = start.x;
    line_height_ = standard_widget_height();
}

void WrapRow::place(ImVec2 size) {
    if (!empty_) {
        // Wraps when spacing plus item would pass the right edge: in a row 100 wide, items of 60
        // and 40 with a spacing of 6 need 106, so the second wraps. The row's first item is placed
        // without spacing or wrapping, however wide it is.
        if (wrap_ && x_ + spacing_.x + size.x > right_) {
            line_top_ += line_height_ + spacing_.y;
            line_height_ = standard_widget_height();
            x_ = left_;
        } else {
            x_ += spacing_.x;
        }
    }
    // An item taller than the line grows the line from here on; earlier
    // items of the line stay where they are.
    line_height_ = std::max(line_height_, size.y);
    // Centres the item in the line, rounded down to whole pixels: 17 in a line of 24 starts 3
    // lower.
    ImGui::SetCursorScreenPos(ImVec2(x_, line_top_ + std::floor((line_height_ - size.y) * 0.5f)));
    x_ += size.x;
    empty_ = false;
}

WrapRow::~WrapRow() {
    // Leaves the cursor below the last line, as after any other widget.
    ImGui::SetCursorScreenPos(ImVec2(left_, line_top_));
    // An item has to be submitted after moving the cursor, so that ImGui counts the row's height
    // as content.
    ImGui::Dummy(ImVec2(0.0f, line_height_));
}

ImVec2 text_button_size(std::string_view label) {
    // The last argument leaves out what follows "##", as the widget does when it draws its label.
    const ImVec2 text = ImGui::CalcTextSize(label.data(), label.data() + label.size(), true);
    const ImVec2 pad = ImGui::GetStyle().FramePadding;
    return ImVec2(text.x + 2.0f * pad.x, text.y + 2.0f * pad.y);
}

ImVec2 checkbox_size(std::string_view label) {
    const ImVec2 text = ImGui::CalcTextSize(label.data(), label.data() + label.size(), true);
    const float box = ImGui::GetFrameHeight();
    // A check box without visible text has no gap after the box.
    const float gap = text.x > 0.0f ? ImGui::GetStyle().ItemInnerSpacing.x : 0.0f;
    return ImVec2(box + gap + text.x, box);
}

ImVec2 caption_button_size(const IconText& caption) {
    const ImVec2 text = icon_text_size(caption);
    const ImVec2 pad = ImGui::GetStyle().FramePadding;
    return ImVec2(text.x + 2.0f * pad.x, std::max(text.y + 2.0f * pad.y, MIN_WIDGET_HEIGHT));
}

// Refers to the last submitted item, so call it directly after the widget.
void item_hover_text(std::string_view text) {
    if (text.empty() || !ImGui::IsItemHovered()) return;
    ImGui::BeginTooltip();
    ImGui::TextUnformatted(text.data(), text.data() + text.size());
    ImGui::EndTooltip();
}

void hint_label(std::string_view text) {
    push_ui_font(FontFamily::Proportional, 12.0f);
    ImGui::PushStyleColor(ImGuiCol_Text, im_color_vec(TEXT_MUTED));
    // 0 wraps at the right edge of the window's content.
    ImGui::PushTextWrapPos(0.0f);
    ImGui::TextUnformatted(text.data(), text.data() + text.size());
    ImGui::PopTextWrapPos();
    ImGui::PopStyleColor();
    ImGui::PopFont();
}

// Keeps `reserve` free beside the slider: with 260 available, 150 reserved and limits 50 and 220
// it is 110 long.
float slider_length(float reserve, float min, float max) {
    return std::clamp(ImGui::GetContentRegionAvail().x - reserve, min, max);
}

float shown_value(float stored, float lo, float hi) {
    // Tested first, because clamp would pass NaN through.
    if (std::isnan(stored)) return lo;
    return std::clamp(stored, lo, hi);
}

float snap_to_step(float value, float step, float lo, float hi) {
    // Clamped after rounding, so the result stays in range even if a limit is not a multiple of
    // the step. `step` must not be 0.
    return std::clamp(std::round(value / step) * step, lo, hi);
}

}  // namespace corv
