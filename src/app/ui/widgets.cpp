/*
 * Paints buttons, labels, swatches and a checkbox through the toolkit's window draw list, with the
 * program's own colours and state looks. The clickable widgets built here first measure their text
 * where they have any, then call sense, which reserves the rectangle and reads the pointer, and
 * only then paint over the rectangle it returned, because the look depends on that answer. Text is
 * measured and drawn by a matching pair of helpers, so centring computed from one holds for the
 * other. Until the interface fonts are built, these two measure zero and draw nothing.
 */
#include "app/ui/widgets.h"

#include <imgui_internal.h>

#include <algorithm>
#include <span>

#include "app/ui/ui_colors.h"
#include "app/ui/ui_style.h"
#include "model/utf8.h"

namespace corv {

namespace {

const ImVec2 ICON_BUTTON_MIN{32.0f, 30.0f};
const ImVec2 PRIMARY_BUTTON_MIN{96.0f, 30.0f};
const ImVec2 COLOUR_SWATCH_SIZE{18.0f, 18.0f};
const ImVec2 PALETTE_SWATCH_SIZE{52.0f, 22.0f};
constexpr float SEPARATOR_SPACE = 4.0f;
constexpr float SEPARATOR_HEIGHT = 22.0f;

// `size` only selects the font: the measurement uses the height of the font actually found, which
// may be the nearest baked size. Fonts are baked in pixels, and the global scale brings them back
// to points, so a FontSize of 40 at a scale of 0.5 measures as 20.
ImVec2 text_size(FontFamily family, float size, std::string_view text) {
    ImFont* font = ui_font(family, size);
    if (!font) return ImVec2(0, 0);
    const float px = font->FontSize * ImGui::GetIO().FontGlobalScale;
    return font->CalcTextSizeA(px, FLT_MAX, 0.0f, text.data(), text.data() + text.size());
}

// Must compute the same pixel size as text_size, or the text would no longer fill the box measured
// for it.
void draw_text(ImDrawList* draw, FontFamily family, float size, ImVec2 pos, Rgba colour, std::string_view text) {
    ImFont* font = ui_font(family, size);
    if (!font) return;
    const float px = font->FontSize * ImGui::GetIO().FontGlobalScale;
    draw->AddText(font, px, pos, im_color(colour), text.data(), text.data() + text.size());
}

// Reserves a rectangle that senses clicks, in the current row.
Response sense(const char* id, ImVec2 size) {
    // The id is hashed with the window's id stack, so two widgets with the same id at the same
    // stack level would share their pointer state.
    Response r;
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    const ImGuiID item = window->GetID(id);
    const ImRect bb(window->DC.CursorPos, ImVec2(window->DC.CursorPos.x + size.x, window->DC.CursorPos.y + size.y));
    // Moves the layout cursor before the clipping test, so a widget scrolled out of sight still
    // takes up its room.
    ImGui::ItemSize(size);
    r.min = bb.Min;
    r.max = bb.Max;
    // A clipped widget returns its rectangle with every flag false; callers can still paint with
    // it.
    if (!ImGui::ItemAdd(bb, item)) return r;
    r.clicked = ImGui::ButtonBehavior(bb, item, &r.hovered, &r.held);
    return r;
}

}  // namespace

std::string utf8_of(char32_t c) {
    std::string out;
    append_utf8(out, c);
    return out;
}

void hover_text(const Response& response, std::string_view text) {
    // An empty text would otherwise open an empty tooltip box.
    if (!response.hovered || text.empty()) return;
    ImGui::BeginTooltip();
    ImGui::TextUnformatted(text.data(), text.data() + text.size());
    ImGui::EndTooltip();
}

IconText icon_text(char32_t glyph, std::string_view label, Rgba colour) {
    return IconText{utf8_of(glyph), std::string(label), colour};
}

// With a label the widths add up and the taller part sets the height: a glyph 15 wide and a label
// 40 wide give 15 + 7 + 40 = 62.
ImVec2 icon_text_size(const IconText& text) {
    ImVec2 size = text_size(FontFamily::Icons, ICON_SIZE, text.glyph);
    if (!text.label.empty()) {
        const ImVec2 label = text_size(FontFamily::Proportional, ICON_LABEL_SIZE, text.label);
        size.x += ICON_LABEL_GAP + label.x;
        size.y = std::max(size.y, label.y);
    }
    return size;
}

void draw_icon_text(ImDrawList* draw, ImVec2 pos, const IconText& text) {
    const ImVec2 total = icon_text_size(text);
    const ImVec2 glyph = text_size(FontFamily::Icons, ICON_SIZE, text.glyph);
    draw_text(draw, FontFamily::Icons, ICON_SIZE, ImVec2(pos.x, pos.y + (total.y - glyph.y) * 0.5f), text.colour,
              text.glyph);
    if (text.label.empty()) return;
    const ImVec2 label = text_size(FontFamily::Proportional, ICON_LABEL_SIZE, text.label);
    draw_text(draw, FontFamily::Proportional, ICON_LABEL_SIZE,
              ImVec2(pos.x + glyph.x + ICON_LABEL_GAP, pos.y + (total.y - label.y) * 0.5f), text.colour, text.label);
}

Response add_button(const char* id, const ButtonDesc& button, bool enabled) {
    const ImVec2 caption = icon_text_size(button.caption);
    const ImVec2 pad = ImGui::GetStyle().FramePadding;
    // The largest of padded caption, requested minimum and general widget height wins, so a
    // minimum of 0 x 0 still gives a button at least 28 high.
    const ImVec2 size(std::max(caption.x + 2.0f * pad.x, button.min_size.x),
                      std::max({caption.y + 2.0f * pad.y, button.min_size.y, MIN_WIDGET_HEIGHT}));
    // Has to enclose sense, since the toolkit reads the disabled state when the item is added. The
    // painting below goes straight to the draw list and applies its own fading.
    ImGui::BeginDisabled(!enabled);
    Response r = sense(id, size);
    ImGui::EndDisabled();
    if (!enabled) r.clicked = false;

    // Dragging off a held button clears hovered, so it falls back to the idle look until the
    // pointer returns.
    const WidgetLook& look = r.held && r.hovered ? PRESSED_LOOK : r.hovered ? HOVERED_LOOK : IDLE_LOOK;
    // A fixed fill stays the same in every state; hovering and pressing then show only in the
    // border.
    const Rgba fill = button.fill.value_or(look.button_fill);
    const float alpha = enabled ? 1.0f : ImGui::GetStyle().DisabledAlpha;
    ImDrawList* draw = ImGui::GetWindowDrawList();
    auto faded = [alpha](Rgba c) {
        // Adding 0.5 rounds instead of truncating: alpha 255 at a factor of 0.5 becomes 128.
        c.a = static_cast<std::uint8_t>(c.a * alpha + 0.5f);
        return im_color(c);
    };
    if (fill.a != 0) draw->AddRectFilled(r.min, r.max, faded(fill), WIDGET_ROUNDING);
    if (look.border_width > 0.0f) {
        // The outline is centred on its path, so moving it in by half its width keeps it inside
        // the rectangle.
        const float inset = look.border_width * 0.5f;
        draw->AddRect(ImVec2(r.min.x + inset, r.min.y + inset), ImVec2(r.max.x - inset, r.max.y - inset),
                      faded(look.border), WIDGET_ROUNDING, 0, look.border_width);
    }
    // Only the copy's alpha changes, so the size measured for the original caption still holds.
    IconText caption_text = button.caption;
    caption_text.colour.a = static_cast<std::uint8_t>(caption_text.colour.a * alpha + 0.5f);
    draw_icon_text(draw,
                   ImVec2(r.min.x + (size.x - caption.x) * 0.5f, r.min.y + (size.y - caption.y) * 0.5f),
                   caption_text);
    return r;
}

Response icon_button(const char* id, char32_t glyph, std::string_view hover, bool enabled) {
    ButtonDesc desc{icon_text(glyph, "", TEXT_DARK), std::nullopt, ICON_BUTTON_MIN};
    Response r = add_button(id, desc, enabled);
    // The toolkit reports no hover over a disabled button, so its text shows only while enabled.
    hover_text(r, hover);
    return r;
}

ButtonDesc primary_icon_button(char32_t glyph, std::string_view label) {
    return ButtonDesc{icon_text(glyph, label, WHITE), PRIMARY, ImVec2(0.0f, 0.0f)};
}

Response primary_button(std::string_view label) {
    // The label doubles as the id, so a changed label makes a different widget. The copy supplies
    // the terminating zero that sense needs and a string_view does not promise.
    const std::string id(label);
    const ImVec2 text = text_size(FontFamily::Proportional, BODY_TEXT_SIZE, label);
    const ImVec2 pad = ImGui::GetStyle().FramePadding;
    const ImVec2 size(std::max(text.x + 2.0f * pad.x, PRIMARY_BUTTON_MIN.x),
                      std::max({text.y + 2.0f * pad.y, PRIMARY_BUTTON_MIN.y, MIN_WIDGET_HEIGHT}));
    Response r = sense(id.c_str(), size);
    const WidgetLook& look = r.held && r.hovered ? PRESSED_LOOK : r.hovered ? HOVERED_LOOK : IDLE_LOOK;
    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->AddRectFilled(r.min, r.max, im_color(PRIMARY), WIDGET_ROUNDING);
    if (look.border_width > 0.0f) {
        const float inset = look.border_width * 0.5f;
        draw->AddRect(ImVec2(r.min.x + inset, r.min.y + inset), ImVec2(r.max.x - inset, r.max.y - inset),
                      im_color(look.border), WIDGET_ROUNDING, 0, look.border_width);
    }
    draw_text(draw, FontFamily::Proportional, BODY_TEXT_SIZE,
              ImVec2(r.min.x + (size.x - text.x) * 0.5f, r.min.y + (size.y - text.y) * 0.5f), WHITE, label);
    return r;
}

void add_label(const StyledText& text) {
    push_ui_font(text.family, text.size);
    ImGui::PushStyleColor(ImGuiCol_Text, im_color_vec(text.colour));
    // Takes the text literally, so a percent sign in it is not read as a format.
    ImGui::TextUnformatted(text.text.data(), text.text.data() + text.text.size());
    ImGui::PopStyleColor();
    ImGui::PopFont();
}

StyledText heading_label(std::string_view text) {
    return StyledText{std::string(text), FontFamily::Strong, 17.0f, TEXT_DARK};
}

void section_caption(std::string_view text) {
    // The toolkit's own item spacing comes on top of these 6 points.
    ImGui::Dummy(ImVec2(0.0f, 6.0f));
    add_label(StyledText{std::string(text), FontFamily::Strong, 12.5f, TEXT_MUTED});
}

void toolbar_separator() {
    // Read before Dummy, which moves the cursor on.
    const ImVec2 pos = ImGui::GetCursorScreenPos();
    const float width = 2.0f * SEPARATOR_SPACE + 1.0f;
    ImGui::Dummy(ImVec2(width, SEPARATOR_HEIGHT));
    ImGui::GetWindowDrawList()->AddRectFilled(ImVec2(pos.x + SEPARATOR_SPACE, pos.y),
                                              ImVec2(pos.x + SEPARATOR_SPACE + 1.0f, pos.y + SEPARATOR_HEIGHT),
                                              im_color(BORDER));
}

namespace {

// The thicker selected outline grows inwards, so selecting a swatch does not shift its neighbours.
void swatch_border(ImDrawList* draw, const Response& r, bool selected, float rounding) {
    const float width = selected ? 2.0f : 1.0f;
    const float inset = width * 0.5f;
    draw->AddRect(ImVec2(r.min.x + inset, r.min.y + inset), ImVec2(r.max.x - inset, r.max.y - inset),
                  im_color(selected ? ACCENT : BORDER), rounding, 0, width);
}

}  // namespace

Response colour_swatch(const char* id, Rgba colour, bool selected) {
    constexpr float rounding = 4.0f;
    Response r = sense(id, COLOUR_SWATCH_SIZE);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    if (colour.a == 0) {
        draw->AddRectFilled(r.min, r.max, im_color(WHITE), rounding);
        draw->AddLine(ImVec2(r.min.x + 3.0f, r.max.y - 3.0f), ImVec2(r.max.x - 3.0f, r.min.y + 3.0f),
                      im_color(MISSING_COLOUR_MARK), 1.5f);
    } else {
        draw->AddRectFilled(r.min, r.max, im_color(colour), rounding);
    }
    swatch_border(draw, r, selected, rounding);
    return r;
}

Response palette_swatch(const char* id, const Theme& theme, bool selected) {
    Response r = sense(id, PALETTE_SWATCH_SIZE);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->AddRectFilled(r.min, r.max, im_color(WHITE), 5.0f);
    // The count passed to first must not exceed the palette's size, hence the minimum for palettes
    // shorter than four.
    std::span<const Rgba> colours = theme.branch_palette.empty()
                                        ? std::span<const Rgba>(theme.levels)
                                        : theme.branch_palette.first(std::min<std::size_t>(4, theme.branch_palette.size()));
    const float n = static_cast<float>(colours.size());
    // A margin of 2 on each side leaves 48 points to share: four colours get 12 each, two get 24.
    const float w = (PALETTE_SWATCH_SIZE.x - 4.0f) / n;
    for (std::size_t i = 0; i < colours.size(); ++i) {
        const float fi = static_cast<float>(i);
        draw->AddRectFilled(ImVec2(r.min.x + 2.0f + fi * w, r.min.y + 2.0f),
                            ImVec2(r.min.x + 2.0f + (fi + 1.0f) * w, r.max.y - 2.0f), im_color(colours[i]), 2.0f);
    }
    swatch_border(draw, r, selected, 5.0f);
    return r;
}

bool wrapping_checkbox(const char* label, bool* value) {
    const float available = ImGui::GetContentRegionAvail().x;
    // The last argument leaves out anything after "##", which belongs to the id and is not shown.
    const ImVec2 whole = ImGui::CalcTextSize(label, nullptr, true);
    const float gap = whole.x > 0.0f ? ImGui::GetStyle().ItemInnerSpacing.x : 0.0f;
    // With a box of 24, a gap of 4 and a label of 100, the toolkit's checkbox is used from 128
    // points of available width upwards.
    if (ImGui::GetFrameHeight() + gap + whole.x <= available) return ImGui::Checkbox(label, value);

    // Drawn the toolkit's way, with a wrap width for the label.
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    if (window->SkipItems) return false;
    const ImGuiStyle& style = ImGui::GetStyle();
    // The same id the toolkit's checkbox derives from the label, so the widget keeps its identity
    // when a resize switches between the two paths.
    const ImGuiID id = window->GetID(label);
    const float box = ImGui::GetFrameHeight();
    const float text_left = box + style.ItemInnerSpacing.x;
    // Kept positive because the toolkit takes a wrap width of 0 or less as no wrapping.
    const float wrap = std::max(available - text_left, 1.0f);
    const char* label_end = ImGui::FindRenderedTextEnd(label);
    const ImVec2 text = ImGui::CalcTextSize(label, label_end, false, wrap);
    const ImVec2 pos = window->DC.CursorPos;
    // One rectangle spans box and label. Its height follows the taller part: a box of 24 beside 54
    // points of text with a padding of 4 gives 62.
    const ImRect bb(pos, ImVec2(pos.x + text_left + text.x, pos.y + std::max(box, text.y + 2.0f * style.FramePadding.y)));
    ImGui::ItemSize(bb, style.FramePadding.y);
    if (!ImGui::ItemAdd(bb, id)) return false;
    bool hovered = false, held = false;
    const bool pressed = ImGui::ButtonBehavior(bb, id, &hovered, &held);
    if (pressed) {
        *value = !*value;
        // Lets the caller's item queries, such as IsItemEdited, see the change as they would for
        // the toolkit's checkbox.
        ImGui::MarkItemEdited(id);
    }
    const ImVec2 box_max(pos.x + box, pos.y + box);
    const ImGuiCol fill = held && hovered ? ImGuiCol_FrameBgActive : hovered ? ImGuiCol_FrameBgHovered : ImGuiCol_FrameBg;
    ImGui::RenderFrame(pos, box_max, ImGui::GetColorU32(fill), true, style.FrameRounding);
    // Read after the toggle, so the mark follows a click in the same frame.
    if (*value) {
        // A box of 24 gets a pad of 4 and a mark 16 wide.
        const float pad = std::max(1.0f, std::floor(box / 6.0f));
        ImGui::RenderCheckMark(window->DrawList, ImVec2(pos.x + pad, pos.y + pad), ImGui::GetColorU32(ImGuiCol_CheckMark),
                               box - 2.0f * pad);
    }
    // Starting one frame padding down lines up the first text line with the box; further lines run
    // below it.
    ImGui::RenderTextWrapped(ImVec2(pos.x + text_left, pos.y + style.FramePadding.y), label, label_end, wrap);
    return pressed;
}

}  // namespace corv
