#pragma once
// A session with the real program for end-to-end tests that span several
// features: start it on a document, drive it with xdotool (keys and pointer
// under the display lock), find painted colours in screenshots, and wait for
// the file it saves.

#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "model/file_format.h"
#include "model/types.h"
#include "tests/app/x11_program.h"

namespace corv::x11 {

inline void pause_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

inline std::string read_file_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Waits up to `seconds` for the condition.
template <class F>
bool eventually(F&& condition, int seconds = 15) {
    for (int i = 0; i < seconds * 20; ++i) {
        if (condition()) return true;
        pause_ms(50);
    }
    return condition();
}

inline bool near(Rgba a, Rgba b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

// Where the pixels of a colour lie, in window coordinates.
struct Box {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1, count = 0;
    int cx() const { return (x0 + x1) / 2; }
    int cy() const { return (y0 + y1) / 2; }
};

// The pixels of `colour` inside [x0, x1) × [y0, y1).
inline Box find_colour(const Screenshot& shot, Rgba colour, int x0, int y0, int x1, int y1, int tolerance = 3) {
    Box b;
    for (int y = std::max(0, y0); y < std::min(shot.height(), y1); ++y)
        for (int x = std::max(0, x0); x < std::min(shot.width(), x1); ++x)
            if (near(shot.pixel(x, y), colour, tolerance)) {
                b.x0 = std::min(b.x0, x);
                b.y0 = std::min(b.y0, y);
                b.x1 = std::max(b.x1, x);
                b.y1 = std::max(b.y1, y);
                ++b.count;
            }
    return b;
}

// The side panels hold swatches of any colour; the canvas lies between them.
constexpr int CANVAS_LEFT = 215;
constexpr int CANVAS_RIGHT_MARGIN = 300;

inline Box find_on_canvas(const Screenshot& shot, Rgba colour, int tolerance = 3) {
    return find_colour(shot, colour, CANVAS_LEFT, 0, shot.width() - CANVAS_RIGHT_MARGIN, shot.height(), tolerance);
}

// The popup menus' background; the canvas is #fcfcfd.
constexpr Rgba MENU_BG{255, 255, 255, 255};

// The rows of a popup menu that opened at (x, y), found down its inner
// margin just right of the point; bottom - top is small when none opened.
struct MenuRows {
    int top = -1, bottom = -1;
};
inline MenuRows menu_rows(const Screenshot& shot, int x, int y) {
    MenuRows rows;
    for (int row = y; row < std::min(shot.height(), y + 500); ++row) {
        const bool bg = shot.pixel(x + 3, row) == MENU_BG;
        if (bg && rows.top < 0) rows.top = row;
        if (rows.top >= 0 && bg) rows.bottom = row;
        if (rows.top >= 0 && !bg && row > rows.bottom + 3) break;
    }
    return rows;
}

// One program per test, in a folder of its own that is kept with its
// screenshots when the test fails.
class Session : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display";
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        std::replace(name.begin(), name.end(), '/', '_');  // parameterised tests
        folder_ = fs::temp_directory_path() / ("corvanelle-" + name + "-" + std::to_string(::getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_ / "settings");
        begin();
    }
    // What the fixture does once its folder is ready (never without a
    // display): write its document, start the program, look at the window.
    virtual void begin() {}
    void TearDown() override {
        program_.reset();
        if (folder_.empty()) return;
        if (HasFailure() || std::getenv("CORVANELLE_KEEP_SHOTS")) std::cout << "screenshots and files kept in " << folder_.string() << "\n";
        else fs::remove_all(folder_);
    }

    // Writes `doc` as <name> in the folder; its path.
    fs::path write_doc(const Doc& doc, const std::string& name = "plan.corv") {
        const fs::path file = folder_ / name;
        std::ofstream(file, std::ios::binary) << doc_to_json(doc);
        return file;
    }

    void start(const std::vector<std::string>& args, const std::vector<std::string>& extra_env = {},
               const std::optional<fs::path>& error_log = std::nullopt) {
        program_ = std::make_unique<Program>(CORVANELLE_BINARY, english_environment(folder_ / "settings", extra_env),
                                             args, error_log);
        ASSERT_TRUE(program_->started());
        ASSERT_FALSE(program_->window().empty()) << "no window appeared";
        program_->settle();
    }

    Screenshot shot(const std::string& name) {
        std::optional<Screenshot> s = program_->screenshot(folder_ / (name + ".png"));
        if (!s) {
            ADD_FAILURE() << "no screenshot";
            return {};
        }
        return std::move(*s);
    }

    // xdotool commands after raising and focusing the window, under the
    // display lock: a window appearing meanwhile would take the focus.
    void xdo(const std::string& commands, int settle_ms = 400) {
        const DisplayLock lock;
        xdo_locked(commands, lock, settle_ms);
    }
    void xdo_locked(const std::string& commands, const DisplayLock&, int settle_ms = 400) {
        const std::string& w = program_->window();
        run("xdotool windowraise " + w + " windowfocus --sync " + w + " " + commands);
        pause_ms(settle_ms);
    }
    void keys(const std::string& keys) { xdo("key --delay 80 " + keys); }
    void keys_locked(const std::string& keys, const DisplayLock& lock) { xdo_locked("key --delay 80 " + keys, lock); }

    // Pointer commands, positions relative to the window.
    std::string at(int x, int y) const {
        return "mousemove --window " + program_->window() + " " + std::to_string(x) + " " + std::to_string(y) +
               " sleep 0.05 ";
    }
    std::string click(int x, int y, int button = 1) const {
        return at(x, y) + "click " + std::to_string(button) + " sleep 0.1 ";
    }
    // The two clicks come in frames of their own even on a loaded machine,
    // and well within the double-click time.
    std::string double_click(int x, int y) const {
        return at(x, y) + "click --repeat 2 --delay 150 1 sleep 0.1 ";
    }
    // Press, move in steps past the drag threshold, release.
    std::string drag(int x0, int y0, int x1, int y1, int button = 1) const {
        return press_and_move(x0, y0, x1, y1, button) + "sleep 0.1 mouseup " + std::to_string(button) + " ";
    }
    std::string press_and_move(int x0, int y0, int x1, int y1, int button = 1) const {
        std::string s = at(x0, y0) + "sleep 0.1 mousedown " + std::to_string(button) + " sleep 0.1 ";
        for (int i = 1; i <= 6; ++i) s += at(x0 + (x1 - x0) * i / 6, y0 + (y1 - y0) * i / 6);
        return s;
    }

    // The document in `file` once it can be read and `ready` holds for it.
    template <class F>
    std::optional<Doc> saved_doc(const fs::path& file, F&& ready) {
        std::optional<Doc> doc;
        eventually([&] {
            if (!fs::exists(file)) return false;
            Result<Doc> read = doc_from_json(read_file_text(file));
            if (!read || !ready(*read)) return false;
            doc = std::move(*read);
            return true;
        });
        return doc;
    }

    // Ctrl+S, then the document in `file` once `ready` holds for it; fails
    // the test when it never does.
    template <class F>
    Doc save_and_read(const fs::path& file, F&& ready) {
        keys("ctrl+s");
        std::optional<Doc> doc = saved_doc(file, ready);
        if (!doc) {
            ADD_FAILURE() << "the saved file never showed the change";
            return {};
        }
        return *doc;
    }

    // The program's settings, kept in the session's folder.
    fs::path settings_file() const { return folder_ / "settings" / "Corvanelle" / "settings.json"; }

    // Other windows of the program (file choosers), as the first that appears.
    std::string second_window() {
        std::string found;
        eventually([&] {
            std::istringstream windows(run("xdotool search --onlyvisible --pid " + std::to_string(program_->pid())));
            for (std::string w; windows >> w;)
                if (w != program_->window()) found = w;
            return !found.empty();
        });
        return found;
    }
    // Types a path into the open chooser and confirms it.
    void choose_path(const std::string& chooser, const fs::path& path) {
        pause_ms(800);
        run("xdotool windowfocus --sync " + chooser + " key --delay 60 ctrl+a");
        run("xdotool type --delay 30 '" + path.string() + "'");
        run("xdotool key --delay 60 Return");
    }

    fs::path folder_;
    std::unique_ptr<Program> program_;
};

inline const Node* node_with_text(const Doc& doc, const std::string& text) {
    for (const Node& n : doc.nodes)
        if (n.text == text) return &n;
    return nullptr;
}

inline int count_with_text(const Doc& doc, const std::string& text) {
    int n = 0;
    for (const Node& node : doc.nodes) n += node.text == text ? 1 : 0;
    return n;
}

}  // namespace corv::x11
