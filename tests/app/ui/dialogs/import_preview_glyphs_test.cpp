// A character the interface font lacks but the canvas borrows (✓ from
// DejaVu Sans) shows in the import preview's table and diagram with its own
// glyph once the atlas was rebuilt between two frames.
#include <gtest/gtest.h>

#include "app/ui/dialogs/import_dialog.h"
#include "import/table_import.h"
#include "model/ui_lang.h"
#include "tests/app/headless_ui.h"
#include "tests/app/ui/glyph_quads.h"

namespace corv {
namespace {

using testing::fallback_quads;
using testing::quads_of_char;

TEST(ImportPreviewGlyphs, ACheckMarkShowsInTheTableAndTheDiagram) {
    const std::uint8_t saved = UI_LANG;
    UI_LANG = 1;
    testing::HeadlessUi ui;
    AppState app;
    start_table_import(app, ClipboardTable{"Step\tNext\nDone \xE2\x9C\x93\t\n"});
    ASSERT_TRUE(app.import_dialog);
    const auto draw = [&] {
        ui.frame([&] {
            ImGui::SetNextWindowSize(ImVec2(IMPORT_DIALOG_WIDTH, 0.0f));
            ImGui::Begin("##import_modal", nullptr, ImGuiWindowFlags_NoDecoration);
            import_dialog_ui(app, true);
            ImGui::End();
        });
    };
    draw();
    draw();  // the first frame sizes the window and shows nothing
    EXPECT_EQ(quads_of_char(0x2713), 0);
    EXPECT_GE(fallback_quads(), 2);
    ASSERT_TRUE(testing::rebuild_noted_fonts());
    draw();
    // One in the table's cell, one in the diagram's node.
    EXPECT_EQ(quads_of_char(0x2713), 2);
    EXPECT_EQ(fallback_quads(), 0);
    UI_LANG = saved;
}

}  // namespace
}  // namespace corv
