// The real program under the X display, driven with xdotool: a node dragged
// with the mouse moves, a right-button drag pans without opening the menu, a
// right click on a node offers Delete, and a double click on empty canvas
// creates a node whose typed text is painted.

#include <gtest/gtest.h>

#include <string>

#include "model/colors.h"
#include "model/doc_ops.h"
#include "tests/app/x11_session.h"

namespace corv {
namespace {

using namespace x11;

constexpr Rgba PLUM = parse_hex_color("#7b2d8e");
constexpr Rgba JADE = parse_hex_color("#1b8f6a");

// Where the pixels of a colour lie left of the properties panel, which shows
// swatches of the same colours.
Box find(const Screenshot& shot, Rgba colour) {
    return find_colour(shot, colour, 0, 0, shot.width() - CANVAS_RIGHT_MARGIN, shot.height());
}

class GesturesWindowTest : public Session {
protected:
    void begin() override {
        Doc doc;
        Style style = default_style();
        style.fill = PLUM;
        add_node(doc, Shape::Rect, 0.0f, 0.0f, "", style);
        style.fill = JADE;
        add_node(doc, Shape::Rect, 600.0f, 300.0f, "", style);
        start({write_doc(doc, "two.corv").string()});
    }
};

TEST_F(GesturesWindowTest, ADraggedNodeMovesAndARightDragPansWithoutAMenu) {
    const Box plum = find(shot("before"), PLUM);
    const Box jade = find(shot("before"), JADE);
    ASSERT_GT(plum.count, 100);
    ASSERT_GT(jade.count, 100);
    xdo(drag(plum.cx(), plum.cy(), plum.cx() + 80, plum.cy() + 60));
    const Screenshot moved = shot("moved");
    const Box plum_moved = find(moved, PLUM), jade_still = find(moved, JADE);
    // Snapping (on by default) puts the corner on the 10-unit grid: within
    // one step at the fitted zoom of at most 1.25.
    EXPECT_NEAR(plum_moved.cx() - plum.cx(), 80, 13);
    EXPECT_NEAR(plum_moved.cy() - plum.cy(), 60, 13);
    EXPECT_EQ(jade_still.cx(), jade.cx());

    // The right button from empty canvas: everything follows, no menu opens.
    const int ex = (plum_moved.x1 + jade.x0) / 2, ey = jade.y1 + 40;
    xdo(drag(ex, ey, ex - 50, ey - 30, 3));
    const Screenshot panned = shot("panned");
    const Box jade_panned = find(panned, JADE);
    EXPECT_NEAR(jade_panned.cx() - jade.cx(), -50, 3);
    EXPECT_NEAR(jade_panned.cy() - jade.cy(), -30, 3);
    // A menu would open at the release point and cover the canvas there.
    EXPECT_EQ(find_colour(panned, MENU_BG, ex - 50 + 10, ey - 30 + 10, ex - 50 + 200, ey - 30 + 120, 0).count, 0);
}

TEST_F(GesturesWindowTest, RightClickOnANodeAndDeleteRemovesIt) {
    const Box plum = find(shot("before"), PLUM);
    ASSERT_GT(plum.count, 100);
    xdo(at(plum.cx(), plum.cy()) + "click 3");
    // The menu opens at the pointer; its last item is Delete.
    const MenuRows menu = menu_rows(shot("menu"), plum.cx(), plum.cy());
    ASSERT_GT(menu.bottom - menu.top, 150) << "no menu below the pointer";
    xdo(at(plum.cx() + 100, menu.bottom - 20) + "click 1");
    EXPECT_LT(find(shot("deleted"), PLUM).count, 10);
}

TEST_F(GesturesWindowTest, DoubleClickOnEmptyCanvasThenTypedTextIsPainted) {
    const Screenshot before = shot("before");
    const Box plum = find(before, PLUM), jade = find(before, JADE);
    ASSERT_GT(plum.count, 100);
    const int x = plum.cx(), y = (plum.y1 + jade.y0) / 2 + 10;  // empty canvas below the first node
    const int dark_before = find_colour(before, TEXT_DARK, x - 70, y - 30, x + 70, y + 30, 40).count;
    xdo(at(x, y) + "click --repeat 2 --delay 80 1");
    xdo("type --delay 60 'Grüße'");
    xdo(at(jade.cx(), jade.y1 + 60) + "click 1");  // ends the edit
    const Screenshot after = shot("typed");
    const int dark_after = find_colour(after, TEXT_DARK, x - 70, y - 30, x + 70, y + 30, 40).count;
    EXPECT_GT(dark_after, dark_before + 30) << "no text painted at the new node";
}

}  // namespace
}  // namespace corv
