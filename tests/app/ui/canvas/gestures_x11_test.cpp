// The real program under the X display, driven with xdotool: a node dragged
// with the mouse moves, a right-button drag pans without opening the menu, a
// right click on a node offers Delete, and a double click on empty canvas
// creates a node whose typed text is painted.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "model/colors.h"
#include "model/doc_ops.h"
#include "model/file_format.h"
#include "tests/app/x11_program.h"

namespace corv {
namespace {

namespace fs = std::filesystem;

constexpr Rgba PLUM = parse_hex_color("#7b2d8e");
constexpr Rgba JADE = parse_hex_color("#1b8f6a");
constexpr Rgba MENU_BG = parse_hex_color("#ffffff");  // the popup background; the canvas is #fcfcfd

bool near(Rgba a, Rgba b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

struct Box {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1, count = 0;
    int cx() const { return (x0 + x1) / 2; }
    int cy() const { return (y0 + y1) / 2; }
};

// The properties panel at the right shows swatches of the same colours.
constexpr int RIGHT_PANEL_WIDTH = 300;

// Where the pixels of a colour lie left of the properties panel (window
// coordinates).
Box find(const x11::Screenshot& shot, Rgba colour, int tolerance = 3) {
    Box b;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width() - RIGHT_PANEL_WIDTH; ++x)
            if (near(shot.pixel(x, y), colour, tolerance)) {
                b.x0 = std::min(b.x0, x);
                b.y0 = std::min(b.y0, y);
                b.x1 = std::max(b.x1, x);
                b.y1 = std::max(b.y1, y);
                ++b.count;
            }
    return b;
}

int count_in(const x11::Screenshot& shot, Rgba colour, int x0, int y0, int x1, int y1, int tolerance) {
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(shot.height(), y1); ++y)
        for (int x = std::max(0, x0); x < std::min(shot.width(), x1); ++x)
            if (near(shot.pixel(x, y), colour, tolerance)) ++n;
    return n;
}

class GesturesWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display";
        folder_ = fs::temp_directory_path() / ("corvanelle-gestures-" + std::to_string(::getpid()) + "-" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(folder_ / "settings");
        Doc doc;
        Style style = default_style();
        style.fill = PLUM;
        add_node(doc, Shape::Rect, 0.0f, 0.0f, "", style);
        style.fill = JADE;
        add_node(doc, Shape::Rect, 600.0f, 300.0f, "", style);
        const fs::path file = folder_ / "two.corv";
        std::ofstream(file, std::ios::binary) << doc_to_json(doc);
        program_ = std::make_unique<x11::Program>(CORVANELLE_BINARY, x11::english_environment(folder_ / "settings"),
                                                  std::vector<std::string>{file.string()});
        ASSERT_TRUE(program_->started());
        ASSERT_FALSE(program_->window().empty()) << "no window appeared";
        program_->settle();
    }
    void TearDown() override {
        program_.reset();
        if (folder_.empty()) return;
        if (HasFailure()) std::cout << "screenshots kept in " << folder_.string() << "\n";
        else fs::remove_all(folder_);
    }

    x11::Screenshot shot(const std::string& name) {
        std::optional<x11::Screenshot> s = program_->screenshot(folder_ / (name + ".png"));
        if (!s) {
            ADD_FAILURE() << "no screenshot";
            return {};
        }
        return std::move(*s);
    }
    // xdotool commands on the window, pointer positions relative to it.
    void xdo(const std::string& commands) {
        const x11::DisplayLock lock;
        x11::run("xdotool windowraise " + program_->window() + " windowfocus --sync " + program_->window() + " " +
                 commands);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    std::string at(int x, int y) const {
        return "mousemove --window " + program_->window() + " " + std::to_string(x) + " " + std::to_string(y) + " ";
    }
    std::string drag(int x0, int y0, int x1, int y1, int button) {
        std::string s = at(x0, y0) + "sleep 0.1 mousedown " + std::to_string(button) + " sleep 0.1 ";
        for (int i = 1; i <= 6; ++i)
            s += at(x0 + (x1 - x0) * i / 6, y0 + (y1 - y0) * i / 6) + "sleep 0.05 ";
        return s + "sleep 0.1 mouseup " + std::to_string(button) + " ";
    }

    fs::path folder_;
    std::unique_ptr<x11::Program> program_;
};

TEST_F(GesturesWindowTest, ADraggedNodeMovesAndARightDragPansWithoutAMenu) {
    const Box plum = find(shot("before"), PLUM);
    const Box jade = find(shot("before"), JADE);
    ASSERT_GT(plum.count, 100);
    ASSERT_GT(jade.count, 100);
    xdo(drag(plum.cx(), plum.cy(), plum.cx() + 80, plum.cy() + 60, 1));
    const x11::Screenshot moved = shot("moved");
    const Box plum_moved = find(moved, PLUM), jade_still = find(moved, JADE);
    // Snapping (on by default) puts the corner on the 10-unit grid: within
    // one step at the fitted zoom of at most 1.25.
    EXPECT_NEAR(plum_moved.cx() - plum.cx(), 80, 13);
    EXPECT_NEAR(plum_moved.cy() - plum.cy(), 60, 13);
    EXPECT_EQ(jade_still.cx(), jade.cx());

    // The right button from empty canvas: everything follows, no menu opens.
    const int ex = (plum_moved.x1 + jade.x0) / 2, ey = jade.y1 + 40;
    xdo(drag(ex, ey, ex - 50, ey - 30, 3));
    const x11::Screenshot panned = shot("panned");
    const Box jade_panned = find(panned, JADE);
    EXPECT_NEAR(jade_panned.cx() - jade.cx(), -50, 3);
    EXPECT_NEAR(jade_panned.cy() - jade.cy(), -30, 3);
    // A menu would open at the release point and cover the canvas there.
    EXPECT_EQ(count_in(panned, MENU_BG, ex - 50 + 10, ey - 30 + 10, ex - 50 + 200, ey - 30 + 120, 0), 0);
}

TEST_F(GesturesWindowTest, RightClickOnANodeAndDeleteRemovesIt) {
    const Box plum = find(shot("before"), PLUM);
    ASSERT_GT(plum.count, 100);
    xdo(at(plum.cx(), plum.cy()) + "click 3");
    const x11::Screenshot menu = shot("menu");
    // The menu opens at the pointer; its inner margin is the popup colour
    // from top to bottom, and its last item is Delete.
    const int margin_x = plum.cx() + 3;
    int top = -1, bottom = -1;
    for (int y = plum.cy(); y < std::min(menu.height(), plum.cy() + 500); ++y) {
        const bool bg = menu.pixel(margin_x, y) == MENU_BG;
        if (bg && top < 0) top = y;
        if (top >= 0 && bg) bottom = y;
        if (top >= 0 && !bg && y > bottom + 3) break;
    }
    ASSERT_GT(bottom - top, 150) << "no menu below the pointer";
    xdo(at(plum.cx() + 100, bottom - 20) + "click 1");
    EXPECT_LT(find(shot("deleted"), PLUM).count, 10);
}

TEST_F(GesturesWindowTest, DoubleClickOnEmptyCanvasThenTypedTextIsPainted) {
    const x11::Screenshot before = shot("before");
    const Box plum = find(before, PLUM), jade = find(before, JADE);
    ASSERT_GT(plum.count, 100);
    const int x = plum.cx(), y = (plum.y1 + jade.y0) / 2 + 10;  // empty canvas below the first node
    const int dark_before = count_in(before, TEXT_DARK, x - 70, y - 30, x + 70, y + 30, 40);
    xdo(at(x, y) + "click --repeat 2 --delay 80 1");
    xdo("type --delay 60 'Grüße'");
    xdo(at(jade.cx(), jade.y1 + 60) + "click 1");  // ends the edit
    const x11::Screenshot after = shot("typed");
    const int dark_after = count_in(after, TEXT_DARK, x - 70, y - 30, x + 70, y + 30, 40);
    EXPECT_GT(dark_after, dark_before + 30) << "no text painted at the new node";
}

}  // namespace
}  // namespace corv
