// Starts the real program under the X display, then checks its window from
// outside: size, size hints, class, icon, title and the colours of its regions.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/ui/ui_colors.h"
#include "x11_program.h"

namespace corv {
namespace {

namespace fs = std::filesystem;
using x11::run;

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display";
        folder_ = fs::temp_directory_path() / ("corvanelle-window-" + std::to_string(::getpid()));
        fs::create_directories(folder_);
        program_ = std::make_unique<x11::Program>(CORVANELLE_BINARY, x11::english_environment(folder_));
        ASSERT_TRUE(program_->started());
        ASSERT_FALSE(program_->window().empty()) << "no window appeared";
        window_ = program_->window();
        program_->settle();
    }
    void TearDown() override {
        program_.reset();
        if (!folder_.empty()) fs::remove_all(folder_);
    }

    std::unique_ptr<x11::Program> program_;
    std::string window_;
    fs::path folder_;
};

TEST_F(WindowTest, WindowHasItsSizeHintsClassIconAndTitle) {
    const x11::WindowGeometry geometry = program_->geometry();
    EXPECT_EQ(geometry.width, 1360);
    EXPECT_EQ(geometry.height, 840);

    const std::string hints = run("xprop -id " + window_ + " WM_NORMAL_HINTS");
    EXPECT_NE(hints.find("minimum size: 860 by 520"), std::string::npos) << hints;
    EXPECT_EQ(run("xprop -id " + window_ + " WM_CLASS"), "WM_CLASS(STRING) = \"Corvanelle\", \"Corvanelle\"");
    EXPECT_EQ(run("xprop -id " + window_ + " -f _NET_WM_ICON 32c _NET_WM_ICON | cut -c1-33"), "_NET_WM_ICON(CARDINAL) = 256, 256");
    EXPECT_EQ(program_->title(), "Untitled \u2013 Corvanelle");
}

TEST_F(WindowTest, RegionsShowTheirColours) {
    const x11::WindowGeometry geometry = program_->geometry();
    const int w = geometry.width, h = geometry.height;
    const auto shot = program_->screenshot(folder_ / "shot.png");
    ASSERT_TRUE(shot) << "no screenshot";
    ASSERT_EQ(shot->width(), w);
    // The start page: top bar, central area on the start-page colour, bottom bar.
    EXPECT_EQ(shot->pixel(w / 2, 20), PANEL_BG);
    EXPECT_EQ(shot->pixel(w / 2, h / 2), START_PAGE_BG);
    EXPECT_EQ(shot->pixel(300, 600), START_PAGE_BG);  // no side panel on the start page
    EXPECT_EQ(shot->pixel(w - 300, 600), START_PAGE_BG);
    EXPECT_EQ(shot->pixel(w / 2, h - 10), PANEL_BG);
}

}  // namespace
}  // namespace corv
