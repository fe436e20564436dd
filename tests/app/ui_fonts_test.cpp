#include "app/ui/ui_fonts.h"

#include <gtest/gtest.h>

#include <set>

#include "app/ui/icon_glyphs.h"
#include "headless_ui.h"

namespace corv {
namespace {

using testing::HeadlessUi;

constexpr FontFamily FAMILIES[] = {FontFamily::Proportional, FontFamily::Strong, FontFamily::Diagram,
                                   FontFamily::DiagramBold, FontFamily::Icons};

TEST(UiFonts, TheInstalledFontsAreFound) {
    const UiFontAvailability found = ui_font_availability();
    EXPECT_TRUE(found.ui);
    EXPECT_TRUE(found.strong);
    EXPECT_TRUE(found.diagram);
    EXPECT_TRUE(found.diagram_bold);
    EXPECT_TRUE(found.icons);
    EXPECT_TRUE(found.symbols);
    EXPECT_TRUE(found.math);
}

TEST(UiFonts, EachFamilyHasAFontPerSizeAtItsEmSize) {
    HeadlessUi ui;
    for (FontFamily family : FAMILIES) {
        std::set<const ImFont*> fonts;
        for (float size : font_sizes(family)) {
            ImFont* font = ui_font(family, size);
            ASSERT_NE(font, nullptr);
            EXPECT_EQ(ui_font_size(font), size);
            fonts.insert(font);
        }
        EXPECT_EQ(fonts.size(), font_sizes(family).size());
    }
    // Sizes are em sizes: Noto Sans is 1.362 em from ascender to descender.
    EXPECT_NEAR(ui_font(FontFamily::Proportional, 14.0f)->FontSize, 14.0f * 1.362f, 0.05f);
    // A size between two baked ones takes the nearest.
    EXPECT_EQ(ui_font(FontFamily::Strong, 16.9f), ui_font(FontFamily::Strong, 17.0f));
    EXPECT_EQ(ImGui::GetIO().FontDefault, ui_font(FontFamily::Proportional, 14.0f));
}

TEST(UiFonts, ProportionalFontsHoldEveryCharacterTheInterfaceWrites) {
    HeadlessUi ui;
    const char32_t chars[] = {U'ä', U'ß', U'–', U'“', U'„', U'•', U'…', U'←', U'↑', U'→', U'↓', U'↔',
                              U'↕', U'⇤', U'⇥', U'⤒', U'⤓', U'⋮', U'⋯', U'▣', U'▶', U'◀', U'×', U'Ł'};
    for (float size : font_sizes(FontFamily::Proportional)) {
        ImFont* font = ui_font(FontFamily::Proportional, size);
        for (char32_t c : chars) {
            EXPECT_NE(font->FindGlyphNoFallback(static_cast<ImWchar>(c)), nullptr)
                << "U+" << std::hex << static_cast<unsigned>(c) << " at " << size;
        }
    }
    for (FontFamily family : {FontFamily::Strong, FontFamily::Diagram, FontFamily::DiagramBold}) {
        ImFont* font = ui_font(family, font_sizes(family).front());
        for (char32_t c : {U'Ä', U'–', U'„', U'…'}) EXPECT_NE(font->FindGlyphNoFallback(static_cast<ImWchar>(c)), nullptr);
    }
}

TEST(UiFonts, EveryWindowsIconCodePointDrawsItsMaterialGlyph) {
    HeadlessUi ui;
    std::set<char32_t> windows, material;
    for (const IconGlyph& g : ICON_GLYPHS) {
        EXPECT_TRUE(windows.insert(g.windows).second) << "twice: " << std::hex << static_cast<unsigned>(g.windows);
        material.insert(g.material);
    }
    // The two code spaces overlap; no Windows code point may be a Material
    // glyph the table draws, or its meaning would depend on the order.
    for (char32_t w : windows) EXPECT_EQ(material.count(w), 0u) << std::hex << static_cast<unsigned>(w);

    for (float size : font_sizes(FontFamily::Icons)) {
        ImFont* font = ui_font(FontFamily::Icons, size);
        for (const IconGlyph& g : ICON_GLYPHS) {
            const ImFontGlyph* drawn = font->FindGlyphNoFallback(static_cast<ImWchar>(g.windows));
            const ImFontGlyph* wanted = font->FindGlyphNoFallback(static_cast<ImWchar>(g.material));
            ASSERT_NE(wanted, nullptr) << std::hex << static_cast<unsigned>(g.material);
            EXPECT_EQ(drawn, wanted) << std::hex << static_cast<unsigned>(g.windows);
        }
        // Plain text in the icon family falls back to the interface font.
        EXPECT_NE(font->FindGlyphNoFallback('A'), nullptr);
    }
    EXPECT_EQ(material_glyph(0xE8F1), char32_t{0xE574});
    EXPECT_FALSE(material_glyph(0xE001));
}

TEST(UiFonts, ABuildAtAnotherScaleBakesLargerGlyphsDrawnAtTheSamePointSize) {
    HeadlessUi ui;
    const float size_1x = ui_font(FontFamily::Proportional, 14.0f)->FontSize;
    build_ui_fonts(*ImGui::GetIO().Fonts, 2.0f);
    EXPECT_EQ(ui_fonts_pixels_per_point(), 2.0f);
    EXPECT_NEAR(ui_font(FontFamily::Proportional, 14.0f)->FontSize, 2.0f * size_1x, 0.01f);
    EXPECT_EQ(ImGui::GetIO().FontGlobalScale, 0.5f);
    ui.frame([&] {
        ImGui::Begin("probe");
        EXPECT_NEAR(ImGui::GetFontSize(), size_1x, 0.01f);
        ImGui::End();
    });
    build_ui_fonts(*ImGui::GetIO().Fonts, 1.0f);
}

}  // namespace
}  // namespace corv
