/*
 * Measures and draws small controls by hand where the toolkit's own widgets don't fit. text_extent
 * and draw_text choose font and size in the same way, so a measured text fills the space it was
 * given, and styled_colour dims hand-drawn text with the style's alpha. ItemRow tracks an x edge
 * and sets the toolkit's cursor for each item; finish comes last and hands the band back to the
 * normal top-to-bottom layout.
 */
#include "app/ui/panels/panel_widgets.h"

#include <imgui_internal.h>

#include <algorithm>
#include <charconv>

#include "app/ui/ui_colors.h"
#include "app/ui/ui_style.h"

namespace corv {

// The largest demand wins: a caption 50 wide with padding 8 and a minimum of 60 gives 66.
ImVec2 button_extent(const ButtonDesc& button) {
    const ImVec2 caption = icon_text_size(button.caption);
    const ImVec2 pad = ImGui::GetStyle().FramePadding;
    return ImVec2(std::max(caption.x + 2.0f * pad.x, button.min_size.x),
                  std::max({caption.y + 2.0f * pad.y, button.min_size.y, MIN_WIDGET_HEIGHT}));
}

// Call it right after adding the item, before another item becomes the last one.
void attach_hover(std::string_view text) {
    if (text.empty() || !ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) return;
    ImGui::BeginTooltip();
    ImGui::TextUnformatted(text.data(), text.data() + text.size());
    ImGui::EndTooltip();
}

// Keeps no state: `selected` only affects the drawing, and the caller acts on `clicked`.
Response glyph_toggle(const char* id, char32_t glyph, bool selected, ImVec2 size) {
    Response r;
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    const ImGuiID item = window->GetID(id);
    // The rectangle is taken before ItemSize, which moves the cursor on.
    const ImRect bb(window->DC.CursorPos, plus(window->DC.CursorPos, size));
    ImGui::ItemSize(size);
    r.min = bb.Min;
    r.max = bb.Max;
    // A clipped item still returns its rectangle, but is neither drawn nor tested for clicks.
    if (!ImGui::ItemAdd(bb, item)) return r;
    r.clicked = ImGui::ButtonBehavior(bb, item, &r.hovered, &r.held);
    // A press whose pointer has left the glyph loses the active colour, and an unselected glyph
    // then has no fill at all.
    const ImGuiCol fill = r.held && r.hovered ? ImGuiCol_HeaderActive
                          : r.hovered         ? ImGuiCol_HeaderHovered
                                              : ImGuiCol_Header;
    ImDrawList* draw = ImGui::GetWindowDrawList();
    if (selected || r.hovered) draw->AddRectFilled(bb.Min, bb.Max, ImGui::GetColorU32(fill), WIDGET_ROUNDING);
    const IconText caption = icon_text(glyph, "", TEXT_DARK);
    const ImVec2 extent = icon_text_size(caption);
    draw_icon_text(draw, ImVec2(bb.Min.x + (size.x - extent.x) * 0.5f, bb.Min.y + (size.y - extent.y) * 0.5f),
                   caption);
    return r;
}

Response wrapping_caption_button(const char* id, const IconText& caption, float width, float min_height) {
    const ImVec2 pad = ImGui::GetStyle().FramePadding;
    const ImVec2 one_line = icon_text_size(caption);
    // A caption that fits on one line takes the ordinary button; only wider ones are wrapped
    // below.
    if (one_line.x + 2.0f * pad.x <= width) return add_button(id, ButtonDesc{caption, std::nullopt, ImVec2(width, min_height)});

    ImFont* font = ui_font(FontFamily::Proportional, ICON_LABEL_SIZE);
    if (!font) return add_button(id, ButtonDesc{caption, std::nullopt, ImVec2(width, min_height)});
    const float font_size = toolkit_text_size(font, ICON_LABEL_SIZE);
    const ImVec2 glyph = text_extent(FontFamily::Icons, ICON_SIZE, caption.glyph);
    const float label_left = glyph.x + ICON_LABEL_GAP;
    // The minimum of 1 matters because the toolkit takes a wrap width of 0 as no wrapping. A width
    // of 120 with padding 8 and `label_left` 24 leaves 80.
    const float wrap = std::max(width - 2.0f * pad.x - label_left, 1.0f);
    const char* text = caption.label.data();
    const char* end = text + caption.label.size();
    const ImVec2 label = font->CalcTextSizeA(font_size, FLT_MAX, wrap, text, end);
    const float height = std::max(min_height, label.y + 2.0f * pad.y);

    // The frame without a caption, then the caption on it.
    const Response r = add_button(id, ButtonDesc{IconText{"", "", caption.colour}, std::nullopt, ImVec2(width, height)});
    ImDrawList* draw = ImGui::GetWindowDrawList();
    // Glyph, gap and wrapped label are centred as one block: 120 wide with 24 and a label of 70
    // starts 13 from the left.
    const float left = r.min.x + (width - label_left - label.x) * 0.5f;
    const float top = r.min.y + (height - label.y) * 0.5f;
    draw_text(draw, FontFamily::Icons, ICON_SIZE, ImVec2(left, r.min.y + (height - glyph.y) * 0.5f), caption.colour,
              caption.glyph);
    // Font, size and wrap width must match the measuring call above, or the lines would break
    // elsewhere than the height allows for.
    draw->AddText(font, font_size, ImVec2(left + label_left, top), styled_colour(caption.colour), text, end, wrap);
    return r;
}

ImVec2 text_extent(FontFamily family, float em_size, std::string_view text) {
    ImFont* font = ui_font(family, em_size);
    if (!font) return ImVec2(0, 0);
    return font->CalcTextSizeA(toolkit_text_size(font, em_size), FLT_MAX, 0.0f, text.data(),
                               text.data() + text.size());
}

void draw_text(ImDrawList* draw, FontFamily family, float em_size, ImVec2 pos, Rgba colour, std::string_view text) {
    ImFont* font = ui_font(family, em_size);
    if (!font) return;
    draw->AddText(font, toolkit_text_size(font, em_size), pos, styled_colour(colour), text.data(),
                  text.data() + text.size());
}

ImU32 styled_colour(Rgba colour) {
    // Adding 0.5 rounds to nearest: alpha 101 at half strength becomes 51, not 50.
    colour.a = static_cast<std::uint8_t>(static_cast<float>(colour.a) * ImGui::GetStyle().Alpha + 0.5f);
    return im_color(colour);
}

std::string decimal_text(std::uint64_t n) {
    // The largest 64-bit number has 20 digits, so the buffer always suffices.
    char buf[24];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, n);
    return std::string(buf, ec == std::errc() ? end : buf);
}

ItemRow::ItemRow(float start, float top, float height, float spacing, bool right_to_left)
    : x_(start), top_(top), height_(height), spacing_(spacing), rtl_(right_to_left) {}

// The spacing goes before every item but the first, so none trails. From 10 with spacing 4, widths
// 20 and 30 land at 10 and 34; right to left from 100 they land at 80 and 46.
ImVec2 ItemRow::place(ImVec2 size) {
    if (!first_) x_ += rtl_ ? -spacing_ : spacing_;
    first_ = false;
    const float left = rtl_ ? x_ - size.x : x_;
    const ImVec2 pos(left, top_ + (height_ - size.y) * 0.5f);
    ImGui::SetCursorScreenPos(pos);
    x_ = rtl_ ? left : left + size.x;
    return pos;
}

// This adds to the regular spacing, and before the first item it just shifts the start.
void ItemRow::space(float width) {
    x_ += rtl_ ? -width : width;
}

void ItemRow::finish(float left) const {
    ImGui::SetCursorScreenPos(ImVec2(left, top_));
    // One empty item of the band's height moves the layout below the band, whatever the heights of
    // the items placed in it.
    ImGui::Dummy(ImVec2(0.0f, height_));
}

}  // namespace corv
