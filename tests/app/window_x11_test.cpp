// Starts the real program under the X display, then checks its window from
// outside: size, size hints, class, icon, title, the colours of its regions,
// that it costs nothing while idle; and what it says without a display.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/ui/regions.h"
#include "app/ui/ui_colors.h"
#include "tests/app/x11_session.h"

namespace corv {
namespace {

namespace fs = std::filesystem;
using x11::run;

class WindowTest : public x11::Session {
protected:
    void begin() override {
        start({}, extra_env());
        if (HasFatalFailure()) return;
        window_ = program_->window();
    }
    // Environment entries ("NAME=value") for the program.
    virtual std::vector<std::string> extra_env() const { return {}; }

    std::string window_;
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
    // The margins beside the start page's centred column: no side panels.
    EXPECT_EQ(shot->pixel(60, h / 2), START_PAGE_BG);
    EXPECT_EQ(shot->pixel(60, 600), START_PAGE_BG);
    EXPECT_EQ(shot->pixel(w - 60, 600), START_PAGE_BG);
    EXPECT_EQ(shot->pixel(w / 2, h - 10), PANEL_BG);
}

// The processor time a process has used so far (user and system), in seconds.
double cpu_seconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    const std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The fields after the command name, which may hold anything, in parentheses.
    std::istringstream rest(stat.substr(stat.rfind(')') + 2));
    std::string field;
    long ticks = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i) {
        if (i >= 14) ticks += std::stol(field);
    }
    return static_cast<double>(ticks) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// Waits (up to 20 s) until the process has used no processor time for 300 ms.
void wait_until_quiet(pid_t pid) {
    double before = cpu_seconds(pid);
    for (int i = 0; i < 66; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const double now = cpu_seconds(pid);
        if (now == before) return;
        before = now;
    }
}

// A diagram on the canvas makes every frame cost, so frames nobody asked
// for show in the processor time.
class IdleTest : public WindowTest {
protected:
    std::vector<std::string> extra_env() const override { return {"CORVANELLE_DEMO=flow"}; }
};

TEST_F(IdleTest, IdleCostsNothingAndInputStillRepaints) {
    const pid_t pid = program_->pid();
    const int y = program_->geometry().height / 2;
    const int splitter = static_cast<int>(LEFT_PANEL_WIDTH.initial);  // the left panel's inner edge
    // Held throughout: no other test's window appears over this one, takes
    // the pointer or the keyboard, or exposes it meanwhile. With the focus
    // its own, other windows closing do not move the focus to it.
    const x11::DisplayLock lock;
    run("xdotool windowraise " + window_ + " windowfocus --sync " + window_ + " mousemove --window " + window_ + " " +
        std::to_string(splitter + 200) + " " + std::to_string(y));
    wait_until_quiet(pid);

    const double idle_start = cpu_seconds(pid);
    std::this_thread::sleep_for(std::chrono::seconds(2));
    EXPECT_LE(cpu_seconds(pid) - idle_start, 0.03) << "frames were drawn with nothing to draw";

    const auto before = program_->screenshot(folder_ / "before.png", lock);
    ASSERT_TRUE(before) << "no screenshot";
    // A pointer over the splitter makes it dark: a frame shows the hover.
    run("xdotool mousemove --window " + window_ + " " + std::to_string(splitter - 2) + " " + std::to_string(y));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const auto hovered = program_->screenshot(folder_ / "hovered.png", lock);
    ASSERT_TRUE(hovered) << "no screenshot";
    // The line is thin and smoothed: look at the darkest pixel around it.
    const auto darkest = [&](const x11::Screenshot& shot) {
        int least = 255;
        for (int x = splitter - 3; x <= splitter + 3; ++x) least = std::min(least, int(shot.pixel(x, y).g));
        return least;
    };
    EXPECT_GT(darkest(*before), 180) << "the splitter is drawn dark before the pointer comes";
    EXPECT_LT(darkest(*hovered), 140) << "no frame showed the pointer over the splitter";

    // A key wakes it as well.
    wait_until_quiet(pid);
    const double key_start = cpu_seconds(pid);
    run("xdotool key Shift_L");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_GT(cpu_seconds(pid) - key_start, 0.0) << "no frame after a key";
}

// Without a display the program ends at once and says why, in the session's language.
TEST(NoDisplay, SaysThatDisplayMustNameOne) {
    const fs::path folder = fs::temp_directory_path() / ("corvanelle-nodisplay-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    struct Case {
        std::string display;  // empty: unset
        std::string lang;
        std::string says;
    };
    const Case cases[] = {
        {"", "en_GB.UTF-8",
         "corvanelle: No X display was found: DISPLAY is not set. DISPLAY must name an X display, such as :0."},
        {"", "de_DE.UTF-8",
         "corvanelle: Kein X-Display gefunden: DISPLAY ist nicht gesetzt. DISPLAY muss ein X-Display nennen, etwa :0."},
        {":987", "en_GB.UTF-8",
         "corvanelle: No X display was found: the display \u201c:987\u201d named by DISPLAY cannot be opened. "
         "DISPLAY must name a running X display."},
        {":987", "de_DE.UTF-8",
         "corvanelle: Kein X-Display gefunden: Das Display \u201e:987\u201c aus DISPLAY l\u00e4sst sich nicht "
         "\u00f6ffnen. DISPLAY muss ein laufendes X-Display nennen."},
    };
    for (const Case& c : cases) {
        const std::string env = "env -i APPDATA=" + folder.string() + " HOME=" + folder.string() + " LANG=" + c.lang +
                                (c.display.empty() ? "" : " DISPLAY=" + c.display);
        const std::string out =
            run("cd " + folder.string() + " && " + env + " " + CORVANELLE_BINARY + " 2>&1 >/dev/null; echo \"exit $?\"");
        EXPECT_EQ(out, c.says + "\nexit 1") << c.display << " " << c.lang;
    }
    fs::remove_all(folder);
}

}  // namespace
}  // namespace corv
