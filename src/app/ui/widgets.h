#pragma once
// The widget helpers every panel, menu and dialog draws with. Each call lays
// out and paints one widget in the current frame; none keeps state.

#include <optional>
#include <string>
#include <string_view>

#include <imgui.h>

#include "app/ui/ui_fonts.h"
#include "model/themes.h"
#include "model/types.h"

namespace corv {

// What a widget reports about the pointer in this frame.
struct Response {
    bool clicked = false;  // primary button released over it
    bool hovered = false;
    bool held = false;
    ImVec2 min, max;  // its rectangle in points
};

// Shows `text` as the widget's hover text while the pointer is over it.
void hover_text(const Response& response, std::string_view text);

// A button caption: an icon glyph (size 15, family "icons") and, when the
// label is not empty, 7 points further the label (size 14, proportional),
// both in one colour.
struct IconText {
    std::string glyph;  // UTF-8 of one icon code point
    std::string label;
    Rgba colour;
};
inline constexpr float ICON_SIZE = 15.0f;
inline constexpr float ICON_LABEL_SIZE = 14.0f;
inline constexpr float ICON_LABEL_GAP = 7.0f;

IconText icon_text(char32_t glyph, std::string_view label, Rgba colour);
ImVec2 icon_text_size(const IconText& text);
// Draws the caption with its top-left corner at `pos`; both parts are centred
// vertically on the caption's height.
void draw_icon_text(ImDrawList* draw, ImVec2 pos, const IconText& text);

// A button that is yet to be added: its caption, fill and minimum size.
struct ButtonDesc {
    IconText caption;
    std::optional<Rgba> fill;  // none: the toolkit's button fill by state
    ImVec2 min_size{0.0f, 0.0f};
};
// Adds a button; a disabled one is dimmed and reports no clicks.
Response add_button(const char* id, const ButtonDesc& button, bool enabled = true);

// A button showing only the glyph in TEXT_DARK, at least 32 x 30, with a hover text.
Response icon_button(const char* id, char32_t glyph, std::string_view hover, bool enabled);
// Caption of glyph and label in white on PRIMARY, no minimum size.
ButtonDesc primary_icon_button(char32_t glyph, std::string_view label);
// The primary dialog button: white label on PRIMARY, at least 96 x 30.
Response primary_button(std::string_view label);

// A text with its font and colour, for the caller to add as a label.
struct StyledText {
    std::string text;
    FontFamily family = FontFamily::Proportional;
    float size = BODY_TEXT_SIZE;
    Rgba colour;
};
void add_label(const StyledText& text);
// A dialog heading: "strong", 17, TEXT_DARK.
StyledText heading_label(std::string_view text);
// 6 points of space, then the caption in "strong" 12.5, TEXT_MUTED.
void section_caption(std::string_view text);
// In a row: 4 points, a 1 x 22 bar in BORDER, 4 points.
void toolbar_separator();

// The toolkit's checkbox, its label wrapped onto further lines beside the
// box when it is wider than the available width; a click on any line
// toggles it.
bool wrapping_checkbox(const char* label, bool* value);

// An 18 x 18 square of the colour; a colour with alpha 0 shows a white box
// with a red diagonal. Outlined in ACCENT (2) when selected, else BORDER (1).
Response colour_swatch(const char* id, Rgba colour, bool selected);
// A 52 x 22 strip of up to four theme colours: the branch palette when the
// theme has one, else its four level colours.
Response palette_swatch(const char* id, const Theme& theme, bool selected);

// UTF-8 of one code point.
std::string utf8_of(char32_t c);

}  // namespace corv
