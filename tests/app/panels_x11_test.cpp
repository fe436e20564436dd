// The window's controls in the real program under X, worked with the
// pointer: the Flowchart card and the new-diagram dialog, a shape from the
// library, German from the main menu's language submenu, then saving.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/ui/ui_colors.h"
#include "model/file_format.h"
#include "tests/app/x11_session.h"

namespace corv {
namespace {

using namespace x11;

class PanelsWindowTest : public Session {
protected:
    void begin() override { start({}); }
    // A click a moment after the pointer arrives: the program hovers first.
    void click_at(int x, int y) { xdo(at(x, y) + "sleep 0.15 click 1"); }
    Rgba pixel(int x, int y) {
        const Screenshot screen = shot("screen");
        return screen.width() > 0 ? screen.pixel(x, y) : Rgba{};
    }
};

bool near(Rgba a, Rgba b) { return x11::near(a, b, 2); }

TEST_F(PanelsWindowTest, FlowchartCardLibraryShapeGermanAndSave) {
    // The start page: the central area has its colour left of the cards.
    EXPECT_TRUE(near(pixel(60, 400), START_PAGE_BG));
    // The Flowchart card, then Create in the dialog.
    click_at(300, 280);
    pause_ms(500);
    keys("Return");
    ASSERT_TRUE(eventually([&] { return near(pixel(400, 400), CANVAS_BG) || near(pixel(700, 500), CANVAS_BG); }))
        << "the canvas did not replace the start page";
    // The library is on the left now: its first tile (a rectangle), clicked.
    EXPECT_TRUE(near(pixel(5, 400), START_PAGE_BG));
    click_at(38, 105);
    // A second shape, the ellipse, dragged onto the canvas.
    // Each step waits for a frame or two: the program sees where the pointer is per frame.
    xdo("mousemove --window " + program_->window() + " 38 155 sleep 0.3 mousedown 1 sleep 0.2 "
        "mousemove_relative 20 20 sleep 0.2 mousemove_relative 200 60 sleep 0.2 mousemove --window " +
        program_->window() + " 800 300 sleep 0.3 mouseup 1");

    // German from the menu's language submenu.
    click_at(27, 21);
    pause_ms(300);
    xdo("mousemove --window " + program_->window() + " 80 335");
    pause_ms(600);
    xdo("mousemove --window " + program_->window() + " 200 335 mousemove --window " + program_->window() + " 320 358");
    pause_ms(300);
    click_at(320, 358);
    ASSERT_TRUE(eventually([&] {
        const std::string text = read_file_text(settings_file());
        return text.find("\"lang\": \"De\"") != std::string::npos;
    })) << read_file_text(settings_file());
    ASSERT_GT(shot("german").width(), 0);

    // Save through the desktop's file chooser.
    const DisplayLock lock;
    keys_locked("ctrl+s", lock);
    const std::string chooser = second_window();
    ASSERT_FALSE(chooser.empty()) << "no file chooser appeared";
    const fs::path target = folder_ / "flow.corv";
    choose_path(chooser, target);
    const std::optional<Doc> doc = saved_doc(target, [](const Doc&) { return true; });
    ASSERT_TRUE(doc) << "nothing written";
    EXPECT_EQ(doc->kind, DiagramKind::Flow);
    // The flowchart sample has eight elements; the library added one by the
    // click and one by the drop, at the point of release.
    ASSERT_EQ(doc->nodes.size(), 10u);
    EXPECT_EQ(doc->nodes[8].shape, Shape::Rect);
    EXPECT_EQ(doc->nodes[9].shape, Shape::Ellipse);
}

}  // namespace
}  // namespace corv
