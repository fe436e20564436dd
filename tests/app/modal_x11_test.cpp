// A dialog in the real window: its backdrop reaches the right edge, and
// clicks on the panels beside the dialog (a fill swatch, Delete, the panel
// toggle, zoom in) change nothing; Escape then closes it.

#include <gtest/gtest.h>

#include <string>

#include "app/ui/ui_colors.h"
#include "tests/app/x11_session.h"

namespace corv {
namespace {

using namespace x11;

class ModalWindowTest : public Session {
protected:
    // The demo opens the org chart with a node selected and the new-diagram dialog over it.
    void begin() override { start({}, {"CORVANELLE_DEMO=templates"}); }
    void click_at(int x, int y) { xdo(at(x, y) + "sleep 0.15 click 1"); }
};

// The backdrop is black at alpha 100 over the colour beneath.
Rgba under_backdrop(Rgba c) {
    auto dim = [](std::uint8_t v) { return static_cast<std::uint8_t>(v * 155 / 255); };
    return {dim(c.r), dim(c.g), dim(c.b), 255};
}

TEST_F(ModalWindowTest, ClicksBesideTheDialogChangeNothing) {
    // The dialog is up once the library's background left of it is dimmed.
    ASSERT_TRUE(eventually([&] { return near(shot("open").pixel(5, 400), under_backdrop(START_PAGE_BG), 3); }, 5));
    // A point of the properties panel's background at the right edge.
    const int panel_x = 1350, panel_y = 520;
    EXPECT_TRUE(near(shot("open").pixel(panel_x, panel_y), under_backdrop(PANEL_BG), 3))
        << "no backdrop at the right edge";
    const std::string title = program_->title();
    EXPECT_EQ(title.rfind("\u2022", 0), std::string::npos) << title;

    click_at(1259, 270);  // a red fill swatch of the selected node
    click_at(1230, 744);  // Delete
    click_at(1334, 21);   // show/hide properties
    click_at(1336, 821);  // zoom in
    const Screenshot after = shot("after-clicks");
    EXPECT_TRUE(near(after.pixel(panel_x, panel_y), under_backdrop(PANEL_BG), 3)) << "the dialog stays open";
    EXPECT_EQ(program_->title(), title) << "the document was changed behind the dialog";

    keys("Escape");
    ASSERT_TRUE(eventually([&] { return near(shot("closed").pixel(panel_x, panel_y), PANEL_BG, 3); }, 5))
        << "the properties panel is gone or the dialog stayed";
    EXPECT_EQ(program_->title(), title);
}

}  // namespace
}  // namespace corv
