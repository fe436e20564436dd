#pragma once
// Runs the real program under the X display for end-to-end tests: spawn it
// with a chosen environment and arguments, find its window, read its title and
// geometry, take a screenshot and read its pixels, stop it again.
//
// With no window manager every window opens at the same spot, and ctest runs
// tests side by side, so windows of other tests cover each other. A lock file
// per display serialises the two moments that depend on what is on top: a new
// window appearing, and a screenshot (taken after raising the window and
// letting it repaint).

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/logo.h"
#include "model/types.h"

extern char** environ;

namespace corv::x11 {

namespace fs = std::filesystem;

// Runs a shell command; its standard output without trailing blanks and newlines.
inline std::string run(const std::string& command) {
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return out;
    std::array<char, 512> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe)) out += buffer.data();
    ::pclose(pipe);
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
    return out;
}

// The value of NAME=value in `xdotool ... --shell` output; -1 when missing.
inline int shell_value(const std::string& shell_output, const std::string& name) {
    const auto at = shell_output.find(name + "=");
    if (at == std::string::npos) return -1;
    return std::atoi(shell_output.c_str() + at + name.size() + 1);
}

// This process's environment for an English session with its own settings
// folder: no language, settings or CORVANELLE_ variables of the caller, then
// `extra` ("NAME=value" entries).
inline std::vector<std::string> english_environment(const fs::path& appdata,
                                                    const std::vector<std::string>& extra = {}) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry(*e);
        if (entry.starts_with("APPDATA=") || entry.starts_with("LC_ALL=") || entry.starts_with("LC_MESSAGES=") ||
            entry.starts_with("LANG=") || entry.starts_with("CORVANELLE_"))
            continue;
        env.push_back(entry);
    }
    env.push_back("APPDATA=" + appdata.string());
    env.push_back("LANG=en_GB.UTF-8");
    env.insert(env.end(), extra.begin(), extra.end());
    return env;
}

// An exclusive lock on a file named for `what` and this display, held from
// construction to destruction.
class PerDisplayLock {
public:
    explicit PerDisplayLock(const std::string& what) {
        std::string display = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
        for (char& c : display) {
            if (c == ':' || c == '/' || c == '.') c = '_';
        }
        const fs::path file = fs::temp_directory_path() / ("corvanelle-" + what + display + ".lock");
        fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd_ >= 0) ::flock(fd_, LOCK_EX);
    }
    ~PerDisplayLock() {
        if (fd_ >= 0) ::close(fd_);  // closing releases the lock
    }
    PerDisplayLock(const PerDisplayLock&) = delete;
    PerDisplayLock& operator=(const PerDisplayLock&) = delete;

private:
    int fd_ = -1;
};

// Held while the stacking of windows on the display must not change.
class DisplayLock : public PerDisplayLock {
public:
    DisplayLock() : PerDisplayLock("x11-display") {}
};

// The clipboard is one per display and ctest runs tests side by side.
class ClipboardLock : public PerDisplayLock {
public:
    ClipboardLock() : PerDisplayLock("clipboard") {}
};

struct WindowGeometry {
    int x = -1, y = -1, width = -1, height = -1;
};

// A screenshot of a window: unmultiplied 8-bit RGBA pixels, rows top down.
struct Screenshot {
    RgbaImage image;

    int width() const { return image.width; }
    int height() const { return image.height; }
    // The pixel's colour, alpha set to 255.
    Rgba pixel(int x, int y) const {
        const std::size_t at =
            (static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) + static_cast<std::size_t>(x)) * 4u;
        return Rgba{image.pixels[at], image.pixels[at + 1], image.pixels[at + 2], 255};
    }
};

// The program, started in the constructor and stopped in the destructor.
class Program {
public:
    // Starts `binary` with `env` and `args` (after the program path) and waits
    // up to 20 s for its visible window. With `error_log` its standard error
    // goes to that file.
    Program(const std::string& binary, std::vector<std::string> env, std::vector<std::string> args = {},
            const std::optional<fs::path>& error_log = std::nullopt) {
        std::vector<char*> envp;
        for (std::string& s : env) envp.push_back(s.data());
        envp.push_back(nullptr);
        std::string path = binary;
        std::vector<char*> argv{path.data()};
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        ::posix_spawn_file_actions_init(&actions);
        if (error_log)
            ::posix_spawn_file_actions_addopen(&actions, 2, error_log->c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const DisplayLock lock;
        const int spawned = ::posix_spawn(&pid_, path.c_str(), &actions, nullptr, argv.data(), envp.data());
        ::posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0) {
            pid_ = 0;
            return;
        }
        window_ = run("timeout 20 xdotool search --sync --onlyvisible --pid " + std::to_string(pid_) + " | head -1");
    }
    ~Program() {
        if (pid_ <= 0 || exited_) return;
        ::kill(pid_, SIGTERM);
        for (int i = 0; i < 100 && running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (running()) {
            ::kill(pid_, SIGKILL);
            int status = 0;
            ::waitpid(pid_, &status, 0);
        }
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    // The X window id; empty when no window appeared.
    const std::string& window() const { return window_; }

    // False once the program has ended (its exit status is then collected).
    bool running() {
        if (pid_ <= 0 || exited_) return false;
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) exited_ = true;
        return !exited_;
    }

    std::string title() const { return run("xdotool getwindowname " + window_); }

    // Waits up to 20 s for the first frame (it replaces the window's initial
    // title with the document's), then lets the first frames settle (the bars
    // size themselves after one frame). A loaded machine can take well over a
    // second from the window appearing to the first frame.
    void settle() const {
        for (int i = 0; i < 400 && title() == "Corvanelle"; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::this_thread::sleep_for(std::chrono::milliseconds(800));
    }

    WindowGeometry geometry() const {
        const std::string shell = run("xdotool getwindowgeometry --shell " + window_);
        return {shell_value(shell, "X"), shell_value(shell, "Y"), shell_value(shell, "WIDTH"),
                shell_value(shell, "HEIGHT")};
    }

    // Raises the window, lets it repaint (raising exposes it, and the program
    // draws what is exposed), saves the window's area of the screen as a PNG
    // at `file` and reads it back; none when that fails.
    std::optional<Screenshot> screenshot(const fs::path& file) const {
        const DisplayLock lock;
        return screenshot(file, lock);
    }
    // The same while the caller holds the display lock.
    std::optional<Screenshot> screenshot(const fs::path& file, const DisplayLock&) const {
        run("xdotool windowraise " + window_);
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        const WindowGeometry g = geometry();
        run("timeout 20 import -window root -crop " + std::to_string(g.width) + "x" + std::to_string(g.height) + "+" +
            std::to_string(g.x) + "+" + std::to_string(g.y) + " +repage -depth 8 -define png:color-type=6 png:" +
            file.string());
        std::ifstream in(file, std::ios::binary);
        const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::optional<RgbaImage> image = decode_png(bytes);
        if (!image || image->width != g.width || image->height != g.height) return std::nullopt;
        return Screenshot{std::move(*image)};
    }

private:
    pid_t pid_ = 0;
    bool exited_ = false;
    std::string window_;
};


}  // namespace corv::x11
