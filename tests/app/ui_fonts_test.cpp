#include "app/ui/ui_fonts.h"

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cfloat>
#include <set>

#include "app/ui/icon_glyphs.h"
#include "headless_ui.h"
#include "model/fonts.h"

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

// The cap height of the interface font in font units, from its OS/2 table.
double cap_height_per_em() {
    const auto& bytes = REGULAR_FONT_BYTES();
    if (!bytes) return 0.0;
    FT_Library lib = nullptr;
    FT_Init_FreeType(&lib);
    FT_Face face = nullptr;
    double result = 0.0;
    if (FT_New_Memory_Face(lib, bytes->data(), static_cast<FT_Long>(bytes->size()), 0, &face) == 0) {
        if (const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2)))
            result = static_cast<double>(os2->sCapHeight) / face->units_per_EM;
        FT_Done_Face(face);
    }
    FT_Done_FreeType(lib);
    return result;
}

// Text drawn at an em size through the toolkit's own calls is that many
// points to the em: an "H" is as tall as the font's cap height says, at
// both pixel densities.
TEST(UiFonts, TextDrawnAtAnEmSizeHasTheFontsCapHeight) {
    const double cap = cap_height_per_em();
    ASSERT_GT(cap, 0.5);
    for (const float ppp : {1.0f, 2.0f}) {
        HeadlessUi ui(ImVec2(800, 600), ppp);
        for (const float em : {15.0f, 24.0f}) {
            ui.frame([&] {
                ImFont* font = ui_font(FontFamily::Proportional, em);
                ImDrawList* list = ImGui::GetForegroundDrawList();
                const int first = list->VtxBuffer.Size;
                list->AddText(font, toolkit_text_size(font, em), ImVec2(10, 10), IM_COL32_WHITE, "H");
                ASSERT_EQ(list->VtxBuffer.Size - first, 4);
                float top = 1e9f, bottom = -1e9f;
                for (int i = first; i < list->VtxBuffer.Size; ++i) {
                    top = std::min(top, list->VtxBuffer[i].pos.y);
                    bottom = std::max(bottom, list->VtxBuffer[i].pos.y);
                }
                // Hinting moves the top and the baseline to whole pixels:
                // within a pixel and a half (an em size taken as the line
                // height would be a quarter short).
                EXPECT_NEAR((bottom - top) * ppp, em * ppp * cap, 1.5) << em << " pt at " << ppp;
                // The line height the toolkit lays out is ascender to descender.
                EXPECT_NEAR(font->CalcTextSizeA(toolkit_text_size(font, em), FLT_MAX, 0.0f, "H").y, em * 1.362f, 0.05f);
            });
        }
    }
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
