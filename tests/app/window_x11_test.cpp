// Starts the real program under the X display, then checks its window from
// outside: size, size hints, class, icon, title and the colours of its regions.

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "app/logo.h"
#include "app/ui/ui_colors.h"

extern char** environ;

namespace corv {
namespace {

namespace fs = std::filesystem;

std::string run(const std::string& command) {
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return out;
    std::array<char, 512> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe)) out += buffer.data();
    ::pclose(pipe);
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
    return out;
}

int shell_value(const std::string& shell_output, const std::string& name) {
    const auto at = shell_output.find(name + "=");
    if (at == std::string::npos) return -1;
    return std::atoi(shell_output.c_str() + at + name.size() + 1);
}

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display";
        folder_ = fs::temp_directory_path() / ("corvanelle-window-" + std::to_string(::getpid()));
        fs::create_directories(folder_);
        // A settings folder of its own and an English session.
        std::vector<std::string> env_strings;
        for (char** e = environ; *e; ++e) {
            const std::string entry(*e);
            if (entry.starts_with("APPDATA=") || entry.starts_with("LC_ALL=") || entry.starts_with("LC_MESSAGES=") ||
                entry.starts_with("LANG=") || entry.starts_with("CORVANELLE_"))
                continue;
            env_strings.push_back(entry);
        }
        env_strings.push_back("APPDATA=" + folder_.string());
        env_strings.push_back("LANG=en_GB.UTF-8");
        std::vector<char*> env;
        for (std::string& s : env_strings) env.push_back(s.data());
        env.push_back(nullptr);
        std::string binary = CORVANELLE_BINARY;
        char* argv[] = {binary.data(), nullptr};
        ASSERT_EQ(::posix_spawn(&pid_, binary.c_str(), nullptr, nullptr, argv, env.data()), 0);

        window_ = run("timeout 20 xdotool search --sync --onlyvisible --pid " + std::to_string(pid_) + " | head -1");
        ASSERT_FALSE(window_.empty()) << "no window appeared";
        // Let the first frames settle (the bars size themselves after one frame).
        std::this_thread::sleep_for(std::chrono::milliseconds(800));
    }
    void TearDown() override {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            int status = 0;
            ::waitpid(pid_, &status, 0);
        }
        if (!folder_.empty()) fs::remove_all(folder_);
    }

    pid_t pid_ = 0;
    std::string window_;
    fs::path folder_;
};

TEST_F(WindowTest, WindowHasItsSizeHintsClassIconAndTitle) {
    const std::string geometry = run("xdotool getwindowgeometry --shell " + window_);
    EXPECT_EQ(shell_value(geometry, "WIDTH"), 1360);
    EXPECT_EQ(shell_value(geometry, "HEIGHT"), 840);

    const std::string hints = run("xprop -id " + window_ + " WM_NORMAL_HINTS");
    EXPECT_NE(hints.find("minimum size: 860 by 520"), std::string::npos) << hints;
    EXPECT_EQ(run("xprop -id " + window_ + " WM_CLASS"), "WM_CLASS(STRING) = \"Corvanelle\", \"Corvanelle\"");
    EXPECT_EQ(run("xprop -id " + window_ + " -f _NET_WM_ICON 32c _NET_WM_ICON | cut -c1-33"), "_NET_WM_ICON(CARDINAL) = 256, 256");
    EXPECT_EQ(run("xdotool getwindowname " + window_), "Untitled \u2013 Corvanelle");
}

TEST_F(WindowTest, RegionsShowTheirColours) {
    const std::string geometry = run("xdotool getwindowgeometry --shell " + window_);
    const int x = shell_value(geometry, "X"), y = shell_value(geometry, "Y");
    const int w = shell_value(geometry, "WIDTH"), h = shell_value(geometry, "HEIGHT");
    const fs::path shot = folder_ / "shot.png";
    run("timeout 20 import -window root -crop " + std::to_string(w) + "x" + std::to_string(h) + "+" +
        std::to_string(x) + "+" + std::to_string(y) + " +repage -depth 8 -define png:color-type=6 png:" +
        shot.string());
    std::ifstream in(shot, std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto image = decode_png(bytes);
    ASSERT_TRUE(image) << "no screenshot";
    ASSERT_EQ(image->width, w);
    auto pixel = [&](int px, int py) {
        const std::size_t at = (static_cast<std::size_t>(py) * static_cast<std::size_t>(image->width) +
                                static_cast<std::size_t>(px)) * 4u;
        return Rgba{image->pixels[at], image->pixels[at + 1], image->pixels[at + 2], 255};
    };
    // The start page: top bar, central area on the start-page colour, bottom bar.
    EXPECT_EQ(pixel(w / 2, 20), PANEL_BG);
    EXPECT_EQ(pixel(w / 2, h / 2), START_PAGE_BG);
    EXPECT_EQ(pixel(300, 600), START_PAGE_BG);  // no side panel on the start page
    EXPECT_EQ(pixel(w - 300, 600), START_PAGE_BG);
    EXPECT_EQ(pixel(w / 2, h - 10), PANEL_BG);
}

}  // namespace
}  // namespace corv
