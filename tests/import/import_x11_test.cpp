// A workbook named on the command line of the real program opens the import
// window with its preview; Enter imports it onto the canvas.

#include <gtest/gtest.h>

#include <string>

#include "app/ui/ui_colors.h"
#include "model/colors.h"
#include "tests/app/x11_session.h"

namespace corv {
namespace {

using namespace x11;

// The colour under the dialogs' backdrop: black at alpha 100 over it.
Rgba under_backdrop(Rgba c) {
    auto dim = [](std::uint8_t v) { return static_cast<std::uint8_t>((v * 155 + 127) / 255); };
    return Rgba{dim(c.r), dim(c.g), dim(c.b), 255};
}

// Pixels of the canvas area that are neither its background nor a grid dot
// (nor the start page): what a diagram paints.
int painted_on_canvas(const Screenshot& shot, Rgba background) {
    int n = 0;
    for (int y = 80; y < shot.height() - 60; ++y)
        for (int x = CANVAS_LEFT + 20; x < shot.width() - CANVAS_RIGHT_MARGIN - 20; ++x) {
            const Rgba p = shot.pixel(x, y);
            if (!near(p, background, 6) && !near(p, GRID_DOT, 40)) ++n;
        }
    return n;
}

class ImportWindowTest : public Session {};

TEST_F(ImportWindowTest, AWorkbookOnTheCommandLineOpensThePreviewAndEnterImports) {
    const fs::path workbook = folder_ / "table.xlsx";
    fs::copy_file(fs::path(CORVANELLE_SOURCE_DIR) / "tests/import/fixtures/cells.xlsx", workbook);
    start({workbook.string()});
    ASSERT_FALSE(HasFatalFailure());
    const std::string title_before = program_->title();
    EXPECT_EQ(title_before, "Untitled \u2013 Corvanelle");

    // The window stands in the middle over the dimmed start page; its
    // preview is a canvas-coloured area with the diagram drawn in it.
    const Screenshot dialog = shot("dialog");
    EXPECT_TRUE(near(dialog.pixel(20, dialog.height() / 2), under_backdrop(START_PAGE_BG), 2))
        << "nothing over the start page";
    const Box preview = find_colour(dialog, CANVAS_BG, 0, 0, dialog.width(), dialog.height(), 0);
    ASSERT_GT(preview.count, 5000) << "no preview";
    int drawn = 0;
    for (int y = preview.y0; y <= preview.y1; ++y)
        for (int x = preview.x0; x <= preview.x1; ++x)
            if (!near(dialog.pixel(x, y), CANVAS_BG, 4)) ++drawn;
    EXPECT_GT(drawn, 500) << "the preview is empty";

    keys("Return");
    EXPECT_TRUE(eventually([&] { return program_->title() == "\u2022 Untitled \u2013 Corvanelle"; }))
        << program_->title();
    const Screenshot imported = shot("imported");
    // The canvas replaced the start page and shows the imported elements.
    EXPECT_GT(painted_on_canvas(imported, CANVAS_BG), 2000) << "no elements on the canvas";
    EXPECT_EQ(find_colour(imported, START_PAGE_BG, CANVAS_LEFT + 20, 80, imported.width() - CANVAS_RIGHT_MARGIN - 20,
                          imported.height() - 60, 0)
                  .count,
              0)
        << "the start page is still there";
}

}  // namespace
}  // namespace corv
