#pragma once
// The fonts of the user interface, one toolkit font per family and size.
// Sizes are em sizes in points; each font is baked at size x pixels per
// point and drawn at 1 / pixels per point, so text is sharp at any scale.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include <imgui.h>

namespace corv {

// Each family lists its fonts in order; a glyph comes from the first font
// that has it.
//  Proportional: "ui" (Noto Sans), the toolkit's built-in font, "symbols"
//                (DejaVu Sans, then Noto Sans Math for the arrows it lacks)
//  Strong:       "strong" (Noto Sans Bold), "ui", built-in
//  Diagram:      the regular measuring font, "ui", built-in
//  DiagramBold:  the bold measuring font, "strong", "ui", built-in
//  Icons:        Material Icons (Windows icon code points mapped), "ui", built-in
enum class FontFamily : std::uint8_t { Proportional, Strong, Diagram, DiagramBold, Icons };
inline constexpr std::size_t FONT_FAMILY_COUNT = 5;

// The sizes each family is baked at: every size the interface uses.
std::span<const float> font_sizes(FontFamily family);

inline constexpr float BODY_TEXT_SIZE = 14.0f;

// Replaces the atlas's fonts by the interface fonts baked for `pixels_per_point`
// and builds it. The font files are read once per process and kept for
// later rebuilds. Returns false when the atlas could not be built. Needs no
// toolkit context, so it may run before one exists (on another thread while
// no context exists).
bool build_ui_font_atlas(ImFontAtlas& atlas, float pixels_per_point);

// Makes the current context draw with the last built fonts: the body font as
// default, scaled by 1 / pixels per point.
void use_ui_fonts();

// Both of the above.
bool build_ui_fonts(ImFontAtlas& atlas, float pixels_per_point);

// The pixels per point of the last build (0 before the first).
float ui_fonts_pixels_per_point();

// The font of `family` baked at `size`, or at the nearest baked size;
// nullptr before the first build.
ImFont* ui_font(FontFamily family, float size);

// The em size `font` was registered for, in points.
float ui_font_size(const ImFont* font);

// The size to hand the toolkit's text calls (AddText, CalcTextSizeA) for
// text of `em_size` points in `font`: the toolkit takes a font's size as its
// line height, ascender to descender, which is more than an em. A font of
// another atlas passes through unchanged.
float toolkit_text_size(const ImFont* font, float em_size);

// Pushes ui_font(family, size) for the next widgets; pop with ImGui::PopFont.
void push_ui_font(FontFamily family, float size);

// Characters shown in the interface that the baked fonts lack but the
// diagram faces have (their fallbacks included, the installed fonts the
// canvas borrows from among them) join the text families at the next
// build, drawn from the same fonts in the same order as on the canvas. Call
// with texts about to be shown (document and table texts); cheap for text
// whose characters are known. Only the Basic Multilingual Plane (the
// toolkit's characters), at most MAX_EXTRA_UI_CHARS in all.
inline constexpr std::size_t MAX_EXTRA_UI_CHARS = 512;
void note_ui_text(std::string_view text);

// Whether noted characters wait for a build.
bool ui_font_chars_pending();

// Rebuilds the atlas when the scale changed or characters wait; true when
// it did (its texture must then be uploaded again).
bool refresh_ui_fonts(ImFontAtlas& atlas, float pixels_per_point);

// Whether the font file behind each named font was found (for diagnostics and tests).
struct UiFontAvailability {
    bool ui = false, strong = false, diagram = false, diagram_bold = false, icons = false, symbols = false,
         math = false;
};
UiFontAvailability ui_font_availability();

}  // namespace corv
