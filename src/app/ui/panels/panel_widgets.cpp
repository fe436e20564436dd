/*
 * Gives the panels their measuring and drawing primitives on top of the toolkit's internal item
 * calls. Hand-made items read the cursor, book their space, register and then draw, so the layout
 * stays right even when an item is clipped. Text is measured and drawn with the same font and
 * scaled size, so an extent can be used to place the text it belongs to. ItemRow keeps a running
 * edge that place() and space() move along, and finish() hands the band back to the normal layout.
 */
#include "app/ui/panels/panel_widgets.h"

#include <imgui_internal.h>

#include <algorithm>
#include <charconv>

#include "app/ui/ui_colors.h"
#include "app/ui/ui_style.h"

namespace corv {

ImVec2 button_extent(const ButtonDesc& button) {
    const ImVec2 caption = icon_text_size(button.caption);
    const ImVec2 pad = ImGui::GetStyle().FramePadding;
    return ImVec2(std::max(caption.x + 2.0f * pad.x, button.min_size.x),
                  std::max({caption.y + 2.0f * pad.y, button.min_size.y, MIN_WIDGET_HEIGHT}));
}

void attach_hover(std::string_view text) {
    // Empty text returns before a tooltip is begun, so callers can pass it for no hover at all.
    if (text.empty() || !ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) return;
    ImGui::BeginTooltip();
    ImGui::TextUnformatted(text.data(), text.data() + text.size());
    ImGui::EndTooltip();
}

Response glyph_toggle(const char* id, char32_t glyph, bool selected, ImVec2 size) {
    Response r;
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    const ImGuiID item = window->GetID(id);
    // Taken before ItemSize, which moves the cursor on to the next item.
    const ImRect bb(window->DC.CursorPos, plus(window->DC.CursorPos, size));
    ImGui::ItemSize(size);
    r.min = bb.Min;
    r.max = bb.Max;
    // A clipped toggle still reports its rectangle, with the click and hover fields left at their
    // defaults.
    if (!ImGui::ItemAdd(bb, item)) return r;
    r.clicked = ImGui::ButtonBehavior(bb, item, &r.hovered, &r.held);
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
    // The added half rounds to the nearest byte: an alpha of 200 at style alpha 0.5 gives 100.5,
    // stored as 100.
    colour.a = static_cast<std::uint8_t>(static_cast<float>(colour.a) * ImGui::GetStyle().Alpha + 0.5f);
    return im_color(colour);
}

std::string decimal_text(std::uint64_t n) {
    char buf[24];
    // The largest 64-bit value has 20 digits, so 24 characters hold any input.
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, n);
    return std::string(buf, ec == std::errc() ? end : buf);
}

ItemRow::ItemRow(float start, float top, float height, float spacing, bool right_to_left)
    : x_(start), top_(top), height_(height), spacing_(spacing), rtl_(right_to_left) {}

ImVec2 ItemRow::place(ImVec2 size) {
    // The gap goes before each item but the first. Right to left from 100 with spacing 4, two
    // items 20 wide start at 80 and 56.
    if (!first_) x_ += rtl_ ? -spacing_ : spacing_;
    first_ = false;
    const float left = rtl_ ? x_ - size.x : x_;
    const ImVec2 pos(left, top_ + (height_ - size.y) * 0.5f);
    ImGui::SetCursorScreenPos(pos);
    x_ = rtl_ ? left : left + size.x;
    return pos;
}

void ItemRow::space(float width) {
    x_ += rtl_ ? -width : width;
}

void ItemRow::finish(float left) const {
    ImGui::SetCursorScreenPos(ImVec2(left, top_));
    ImGui::Dummy(ImVec2(0.0f, height_));
}

}  // namespace corv
