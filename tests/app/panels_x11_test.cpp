// The window's controls in the real program under X, worked with the
// pointer: the Flowchart card and the new-diagram dialog, a shape from the
// library, German from the main menu's language submenu, then saving.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/ui/ui_colors.h"
#include "model/file_format.h"
#include "x11_program.h"

namespace corv {
namespace {

namespace fs = std::filesystem;
using x11::run;

void pause_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

std::string read_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

template <class F>
bool eventually(F&& condition, int seconds = 15) {
    for (int i = 0; i < seconds * 20; ++i) {
        if (condition()) return true;
        pause_ms(50);
    }
    return condition();
}

bool near(Rgba a, Rgba b) {
    return std::abs(a.r - b.r) <= 2 && std::abs(a.g - b.g) <= 2 && std::abs(a.b - b.b) <= 2;
}

class PanelsWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display";
        folder_ = fs::temp_directory_path() / ("corvanelle-panels-" + std::to_string(::getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        program_ = std::make_unique<x11::Program>(CORVANELLE_BINARY, x11::english_environment(folder_ / "appdata"));
        ASSERT_TRUE(program_->started());
        ASSERT_FALSE(program_->window().empty()) << "no window appeared";
        program_->settle();
    }
    void TearDown() override {
        program_.reset();
        if (!folder_.empty()) fs::remove_all(folder_);
    }
    // Pointer actions at window points (the window is at scale 1).
    void pointer(const std::string& actions) const {
        const x11::DisplayLock lock;
        const std::string& w = program_->window();
        run("xdotool windowraise " + w + " windowfocus --sync " + w + " " + actions);
        pause_ms(400);
    }
    void click(int x, int y) const {
        pointer("mousemove --window " + program_->window() + " " + std::to_string(x) + " " + std::to_string(y) +
                " sleep 0.2 click 1");
    }
    void keys(const std::string& keys) const {
        pointer("key --delay 60 " + keys);
    }
    Rgba pixel(int x, int y) const {
        const auto shot = program_->screenshot(folder_ / "shot.png");
        return shot ? shot->pixel(x, y) : Rgba{};
    }
    fs::path settings_file() const { return folder_ / "appdata" / "Corvanelle" / "settings.json"; }

    std::unique_ptr<x11::Program> program_;
    fs::path folder_;
};

TEST_F(PanelsWindowTest, FlowchartCardLibraryShapeGermanAndSave) {
    // The start page: the central area has its colour left of the cards.
    EXPECT_TRUE(near(pixel(60, 400), START_PAGE_BG));
    // The Flowchart card, then Create in the dialog.
    click(300, 280);
    pause_ms(500);
    keys("Return");
    ASSERT_TRUE(eventually([&] { return near(pixel(400, 400), CANVAS_BG) || near(pixel(700, 500), CANVAS_BG); }))
        << "the canvas did not replace the start page";
    // The library is on the left now: its first tile (a rectangle), clicked.
    EXPECT_TRUE(near(pixel(5, 400), START_PAGE_BG));
    click(38, 105);
    // A second shape, the ellipse, dragged onto the canvas.
    // Each step waits for a frame or two: the program sees where the pointer is per frame.
    pointer("mousemove --window " + program_->window() + " 38 155 sleep 0.3 mousedown 1 sleep 0.2 "
            "mousemove_relative 20 20 sleep 0.2 mousemove_relative 200 60 sleep 0.2 mousemove --window " +
            program_->window() + " 800 300 sleep 0.3 mouseup 1");

    // German from the menu's language submenu.
    click(27, 21);
    pause_ms(300);
    pointer("mousemove --window " + program_->window() + " 80 335");
    pause_ms(600);
    pointer("mousemove --window " + program_->window() + " 200 335 mousemove --window " + program_->window() +
            " 320 358");
    pause_ms(300);
    click(320, 358);
    ASSERT_TRUE(eventually([&] {
        const std::string text = read_text(settings_file());
        return text.find("\"lang\": \"De\"") != std::string::npos;
    })) << read_text(settings_file());
    const auto shot = program_->screenshot(folder_ / "german.png");
    ASSERT_TRUE(shot);

    // Save through the desktop's file chooser.
    const std::string main_window = program_->window();
    const x11::DisplayLock lock;
    run("xdotool windowfocus --sync " + main_window + " key --delay 60 ctrl+s");
    std::string chooser;
    eventually([&] {
        std::istringstream windows(run("xdotool search --onlyvisible --pid " + std::to_string(program_->pid())));
        for (std::string w; windows >> w;) {
            if (w != main_window) chooser = w;
        }
        return !chooser.empty();
    });
    ASSERT_FALSE(chooser.empty()) << "no file chooser appeared";
    pause_ms(800);
    const fs::path target = folder_ / "flow.corv";
    run("xdotool windowfocus --sync " + chooser + " key --delay 60 ctrl+a");
    run("xdotool type --delay 30 '" + target.string() + "'");
    run("xdotool key --delay 60 Return");
    ASSERT_TRUE(eventually([&] { return fs::exists(target) && static_cast<bool>(doc_from_json(read_text(target))); }))
        << "nothing written";
    const Result<Doc> doc = doc_from_json(read_text(target));
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->kind, DiagramKind::Flow);
    // The flowchart sample has eight elements; the library added one by the
    // click and one by the drop, at the point of release.
    ASSERT_EQ(doc->nodes.size(), 10u);
    EXPECT_EQ(doc->nodes[8].shape, Shape::Rect);
    EXPECT_EQ(doc->nodes[9].shape, Shape::Ellipse);
}

}  // namespace
}  // namespace corv
