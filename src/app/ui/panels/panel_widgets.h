#pragma once
// Small pieces the window's controls share: rows with items centred
// vertically (left to right or right to left), sizes of buttons before they
// are added, hover texts that show on dimmed controls too, glyph toggles and
// text drawn at an em size.

#include <cstdint>
#include <string>
#include <string_view>

#include <imgui.h>

#include "app/ui/ui_fonts.h"
#include "app/ui/widgets.h"
#include "model/types.h"

namespace corv {

inline ImVec2 plus(ImVec2 a, ImVec2 b) { return ImVec2(a.x + b.x, a.y + b.y); }
inline ImVec2 minus(ImVec2 a, ImVec2 b) { return ImVec2(a.x - b.x, a.y - b.y); }

// The size add_button gives this button.
ImVec2 button_extent(const ButtonDesc& button);

// Shows `text` as the last item's hover text while the pointer is over it,
// enabled or not.
void attach_hover(std::string_view text);

// A glyph that is drawn selected (the toolkit's header fill) while `selected`;
// `size` is its whole rectangle.
Response glyph_toggle(const char* id, char32_t glyph, bool selected, ImVec2 size);

// A button of `width` whose caption, when wider than the button allows,
// goes on as many lines as it needs: the glyph, then the label wrapped
// beside it; the button grows to `min_height` or the caption's height.
Response wrapping_caption_button(const char* id, const IconText& caption, float width, float min_height);

// Text of `em_size` points in a family: its extent, and drawing it.
ImVec2 text_extent(FontFamily family, float em_size, std::string_view text);
void draw_text(ImDrawList* draw, FontFamily family, float em_size, ImVec2 pos, Rgba colour, std::string_view text);
// `colour` with the alpha of the current style (dimmed inside a disabled scope).
ImU32 styled_colour(Rgba colour);

// A whole number as decimal text.
std::string decimal_text(std::uint64_t n);

// A row of items centred vertically on a band `height` high whose top is at
// `top`. Left to right it starts at `start` and grows rightwards; right to
// left the first item ends at `start`.
class ItemRow {
public:
    ItemRow(float start, float top, float height, float spacing, bool right_to_left);
    // Moves the toolkit's cursor to where the next item of `size` goes and
    // books its space.
    ImVec2 place(ImVec2 size);
    void space(float width);
    void set_spacing(float spacing) { spacing_ = spacing; }
    // The x where the next item starts (left to right) or ends (right to left).
    float edge() const { return x_; }
    float top() const { return top_; }
    float height() const { return height_; }
    // Leaves the cursor under the band, as if the band were one item.
    void finish(float left) const;

private:
    float x_;
    float top_;
    float height_;
    float spacing_;
    bool rtl_;
    bool first_ = true;
};

}  // namespace corv
