// Characters shown in the interface that its fonts lack but the diagram
// faces draw join the atlas at the next build: in every size of the text
// families (the import preview's table uses 12-point fonts, its diagram the
// toolkit's font through the diagram text rows).
#include <gtest/gtest.h>

#include "app/ui/canvas/diagram_text_rows.h"
#include "app/ui/ui_fonts.h"
#include "headless_ui.h"

namespace corv {
namespace {

using testing::HeadlessUi;

bool has(FontFamily family, float size, ImWchar c) { return ui_font(family, size)->FindGlyphNoFallback(c) != nullptr; }

TEST(UiFontExtraChars, NotedCharactersJoinEveryTextFamilyAtTheNextBuild) {
    HeadlessUi ui;
    // Known already, beyond the toolkit's characters, or in no diagram face: nothing waits.
    note_ui_text("plain \xC3\xA4\xE2\x80\x93 text");
    note_ui_text("\xF0\x9F\x98\x80 \xCD\xB8");  // an emoji beyond 16 bits, an unassigned character
    EXPECT_FALSE(ui_font_chars_pending());
    EXPECT_FALSE(refresh_ui_fonts(*ImGui::GetIO().Fonts, 1.0f));

    ASSERT_FALSE(has(FontFamily::Proportional, 12.0f, 0x2713));
    note_ui_text("Done \xE2\x9C\x93");  // ✓, which DejaVu Sans lends the canvas
    EXPECT_TRUE(ui_font_chars_pending());
    // The preview diagram's rows, drawn with the toolkit's font.
    ui.frame([] {
        ImGui::Begin("preview");
        Painter painter{ImGui::GetWindowDrawList(), nullptr, 1.0f};
        const DiagramTextRows rows(painter, 14.0f, false, IM_COL32_BLACK);
        EXPECT_GT(rows.measure("\xD0\x96 \xE0\xB8\x81").x, 0.0f);  // Ж from Noto Sans, ก from Noto Sans Thai
        ImGui::End();
    });
    ASSERT_TRUE(refresh_ui_fonts(*ImGui::GetIO().Fonts, 1.0f));
    EXPECT_FALSE(ui_font_chars_pending());
    for (FontFamily family : {FontFamily::Proportional, FontFamily::Strong, FontFamily::Diagram, FontFamily::DiagramBold}) {
        for (float size : font_sizes(family)) {
            for (ImWchar c : {ImWchar(0x2713), ImWchar(0x0416), ImWchar(0x0E01)})
                EXPECT_TRUE(has(family, size, c)) << int(family) << " " << size << " " << std::hex << c;
        }
    }
    // The same font as the canvas: ✓ as wide as DejaVu Sans makes it at that size.
    const ImFontGlyph* check = ui_font(FontFamily::Proportional, 14.0f)->FindGlyphNoFallback(0x2713);
    ASSERT_NE(check, nullptr);
    EXPECT_NEAR(check->AdvanceX, 14.0f * 0.8359f, 1.0f);  // DejaVu's ✓: 1712 of 2048 units
}

}  // namespace
}  // namespace corv
