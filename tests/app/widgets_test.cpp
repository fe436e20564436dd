/*
 * Draws single widgets in a headless ImGui frame and checks what comes out, without comparing
 * images. colours_drawn collects the vertex colours that a widget adds to the window's draw list,
 * and in_window returns the widget's Response with its rectangle and click state. Both use the
 * same 400 by 200 window at the origin, so a fixed mouse position hits the same widget in
 * successive frames. Measuring text needs a running frame as well, because it uses the built
 * fonts.
 */
#include "app/ui/widgets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "app/ui/ui_colors.h"
#include "headless_ui.h"

namespace corv {
namespace {

using testing::HeadlessUi;

// Runs `body` inside a window at the top-left corner and returns the colours
// its draw list used beyond the window's background.
template <class F>
std::set<ImU32> colours_drawn(HeadlessUi& ui, F&& body) {
    std::set<ImU32> colours;
    ui.frame([&] {
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(400, 200));
        ImGui::Begin("probe", nullptr, ImGuiWindowFlags_NoDecoration);
        ImDrawList* draw = ImGui::GetWindowDrawList();
        // The window's background is already in the list at this point, so starting here keeps its
        // colour out of the result.
        const int before = draw->VtxBuffer.Size;
        body();
        // A set is enough: the tests ask whether a colour was used, not how often or where.
        for (int i = before; i < draw->VtxBuffer.Size; ++i) colours.insert(draw->VtxBuffer[i].col);
        ImGui::End();
    });
    return colours;
}

// Draws one frame and passes the widget's Response out through ui.frame(), so the rectangle and
// click state can be checked after the frame has ended.
template <class F>
Response in_window(HeadlessUi& ui, F&& body) {
    return ui.frame([&] {
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(400, 200));
        ImGui::Begin("probe", nullptr, ImGuiWindowFlags_NoDecoration);
        Response r = body();
        ImGui::End();
        return r;
    });
}

TEST(IconText, AnEmptyLabelLeavesTheGlyphAlone) {
    HeadlessUi ui;
    ui.frame([] {
        const ImVec2 glyph = icon_text_size(icon_text(0xE710, "", TEXT_DARK));
        const ImVec2 labelled = icon_text_size(icon_text(0xE710, "Neu", TEXT_DARK));
        ImFont* body = ui_font(FontFamily::Proportional, 14.0f);
        // Fonts are baked at the pixel density and scaled back by FontGlobalScale, so the product
        // is the size in points at which the label is measured.
        const float label = body->CalcTextSizeA(body->FontSize * ImGui::GetIO().FontGlobalScale, FLT_MAX, 0, "Neu").x;
        EXPECT_GT(glyph.x, 10.0f);
        // The gap counts only when there is a label; the glyph alone is measured without it.
        EXPECT_FLOAT_EQ(labelled.x, glyph.x + ICON_LABEL_GAP + label);
    });
    // The glyph is kept as UTF-8: 0xE710 splits into the bits 1110, 011100 and 010000, which gives
    // the bytes EE 9C 90.
    EXPECT_EQ(icon_text(0xE710, "", TEXT_DARK).glyph, "\xEE\x9C\x90");
}

TEST(Buttons, MinimumSizes) {
    HeadlessUi ui;
    const Response primary = in_window(ui, [] { return primary_button("OK"); });
    // "OK" is narrower than the minimum, so the width is exactly the minimum.
    EXPECT_EQ(primary.max.x - primary.min.x, 96.0f);
    EXPECT_EQ(primary.max.y - primary.min.y, 30.0f);
    const Response icon = in_window(ui, [] { return icon_button("undo", 0xE7A7, "Undo", true); });
    EXPECT_EQ(icon.max.x - icon.min.x, 32.0f);
    EXPECT_EQ(icon.max.y - icon.min.y, 30.0f);
    // A long label grows the button beyond its minimum.
    const Response wide = in_window(ui, [] { return primary_button("Nicht speichern und fortfahren"); });
    EXPECT_GT(wide.max.x - wide.min.x, 96.0f);
}

TEST(Buttons, PrimaryFillAndWhiteCaption) {
    HeadlessUi ui;
    const auto colours = colours_drawn(ui, [] { primary_button("Speichern"); });
    EXPECT_TRUE(colours.count(im_color(PRIMARY)));
    EXPECT_TRUE(colours.count(im_color(WHITE)));
    // The button with an icon takes another route, through add_button, and must end up with the
    // same fill.
    const auto icon = colours_drawn(ui, [] { add_button("new", primary_icon_button(0xE8A5, "Neu")); });
    EXPECT_TRUE(icon.count(im_color(PRIMARY)));
}

TEST(Buttons, ADisabledButtonReportsNoClick) {
    HeadlessUi ui;
    // Three frames make one click: pointer over the button, button pressed, button released. The
    // click is reported on release, so only the last response counts.
    auto click_on = [&](bool enabled) {
        HeadlessUi::set_mouse(ImVec2(10, 10), false);
        in_window(ui, [&] { return icon_button("b", 0xE7A7, "x", enabled); });
        HeadlessUi::set_mouse(ImVec2(10, 10), true);
        in_window(ui, [&] { return icon_button("b", 0xE7A7, "x", enabled); });
        HeadlessUi::set_mouse(ImVec2(10, 10), false);
        return in_window(ui, [&] { return icon_button("b", 0xE7A7, "x", enabled); }).clicked;
    };
    // The enabled case also proves that (10, 10) hits the button, so the missing click below
    // cannot come from a pointer that is off target.
    EXPECT_TRUE(click_on(true));
    EXPECT_FALSE(click_on(false));
}

TEST(Swatches, AColourWithoutAlphaShowsTheRedDiagonal) {
    HeadlessUi ui;
    const auto none = colours_drawn(ui, [] { colour_swatch("c", Rgba{10, 200, 30, 0}, false); });
    EXPECT_TRUE(none.count(im_color(WHITE)));
    EXPECT_TRUE(none.count(im_color(MISSING_COLOUR_MARK)));
    // With alpha 0 the other channels must have no effect: the green must not show up even as an
    // opaque colour.
    EXPECT_FALSE(none.count(im_color(Rgba{10, 200, 30, 255})));
    const auto red = colours_drawn(ui, [] { colour_swatch("c", Rgba{200, 0, 0, 255}, true); });
    EXPECT_TRUE(red.count(im_color(Rgba{200, 0, 0, 255})));
    // The last argument marks the swatch as selected, which adds the accent colour.
    EXPECT_TRUE(red.count(im_color(ACCENT)));
    EXPECT_FALSE(red.count(im_color(MISSING_COLOUR_MARK)));
}

TEST(Swatches, APaletteShowsAtMostFourColours) {
    HeadlessUi ui;
    const Theme& colourful = THEMES[6];
    // Guards the checks below: with four colours or fewer there would be no fifth one to leave
    // out.
    ASSERT_EQ(colourful.branch_palette.size(), 10u);
    const auto branch = colours_drawn(ui, [&] { palette_swatch("p", colourful, false); });
    for (std::size_t i = 0; i < 4; ++i) EXPECT_TRUE(branch.count(im_color(colourful.branch_palette[i]))) << i;
    // Index 4 is the fifth colour, the first one beyond the limit.
    EXPECT_FALSE(branch.count(im_color(colourful.branch_palette[4])));
    EXPECT_TRUE(branch.count(im_color(BORDER)));

    const Theme& plain = THEMES[0];
    // With the last argument true the swatch is drawn as selected and uses the accent colour. This
    // theme shows its level colours in place of a branch palette.
    const auto levels = colours_drawn(ui, [&] { palette_swatch("p", plain, true); });
    for (const Rgba& c : plain.levels) EXPECT_TRUE(levels.count(im_color(c)));
    EXPECT_TRUE(levels.count(im_color(ACCENT)));
}

TEST(Swatches, SizesAreFixed) {
    HeadlessUi ui;
    const Response colour = in_window(ui, [] { return colour_swatch("c", Rgba{1, 2, 3, 255}, false); });
    EXPECT_EQ(colour.max.x - colour.min.x, 18.0f);
    EXPECT_EQ(colour.max.y - colour.min.y, 18.0f);
    const Response palette = in_window(ui, [] { return palette_swatch("p", THEMES[1], false); });
    EXPECT_EQ(palette.max.x - palette.min.x, 52.0f);
    EXPECT_EQ(palette.max.y - palette.min.y, 22.0f);
}

TEST(Captions, SectionCaptionAddsSpaceAndMutedText) {
    HeadlessUi ui;
    float top = 0, after = 0;
    const auto colours = colours_drawn(ui, [&] {
        top = ImGui::GetCursorPosY();
        section_caption("LAYOUT");
        after = ImGui::GetCursorPosY();
    });
    EXPECT_TRUE(colours.count(im_color(TEXT_MUTED)));
    // The distance includes the caption's own line as well as the added space, so only a lower
    // bound is checked.
    EXPECT_GT(after - top, 6.0f);
    // heading_label only describes the text and draws nothing, so it is checked by its fields and
    // needs no frame.
    const StyledText heading = heading_label("Änderungen speichern?");
    EXPECT_EQ(heading.family, FontFamily::Strong);
    EXPECT_EQ(heading.size, 17.0f);
    EXPECT_EQ(heading.colour, TEXT_DARK);
}

}  // namespace
}  // namespace corv
