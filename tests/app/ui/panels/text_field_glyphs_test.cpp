// Characters the interface font lacks but the canvas borrows from a fallback
// (✓ from DejaVu Sans, Thai from an installed font) show in the properties
// Text field with their own glyphs once the atlas was rebuilt between two
// frames, not as the replacement glyph.
#include <gtest/gtest.h>

#include "app/ui/ui_fonts.h"
#include "panel_harness.h"
#include "tests/app/ui/glyph_quads.h"
#include "tests/app/app_test_support.h"
#include "tests/app/command_test_support.h"

namespace corv {
namespace {

using app_test::LangScope;
using testing::fallback_quads;
using testing::quads_of_char;

class TextFieldGlyphs : public panel_test::PanelHarness {
protected:
    LangScope english{1};
};

TEST_F(TextFieldGlyphs, BorrowedCharactersAreDrawnWithTheirGlyphs) {
    // ✓, then Thai ก (Noto Sans Thai comes with the Noto core fonts).
    const Id id = command_test::node(app.doc, 0, 0, "Done \xE2\x9C\x93 \xE0\xB8\x81", Shape::Rect, 160, 64);
    app.selection.push_back(id);
    frame();
    // The first frame notes what the atlas lacks; the window shell rebuilds
    // it before the next one.
    EXPECT_EQ(quads_of_char(0x2713), 0);
    EXPECT_GT(fallback_quads(), 0);
    ASSERT_TRUE(ui_font_chars_pending());
    ASSERT_TRUE(testing::rebuild_noted_fonts());
    EXPECT_FALSE(ui_font_chars_pending());
    EXPECT_FALSE(refresh_ui_fonts(*ImGui::GetIO().Fonts, 1.0f));  // nothing new: no rebuild

    frame();
    EXPECT_EQ(quads_of_char(0x2713), 1);
    EXPECT_EQ(quads_of_char(0x0E01), 1);
    EXPECT_EQ(fallback_quads(), 0);
    // Drawn from the canvas's font for it: ✓'s glyph is as wide as DejaVu's.
    const ImFont* font = ui_font(FontFamily::Proportional, BODY_TEXT_SIZE);
    const ImFontGlyph* check = font->FindGlyphNoFallback(0x2713);
    ASSERT_NE(check, nullptr);
    EXPECT_GT(check->X1 - check->X0, 5.0f);
}

}  // namespace
}  // namespace corv
