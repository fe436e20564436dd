// A window manager that crashed leaves its _NET_SUPPORTING_WM_CHECK on the
// root window. The program must start cleanly all the same, and the
// property of a running window manager must stay.
//
// Each test has an X server of its own: the stale property would upset
// every other program on a shared display.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "platform/stale_wm_check.h"
#include "tests/app/x11_program.h"

// Last: Xlib's macros (Bool, None, Status) clash with names in the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace corv {
namespace {

namespace fs = std::filesystem;

// An Xvfb on a display it picks, stopped with the object. It keeps its state
// when the last client leaves, as a desktop session does.
class PrivateXServer {
public:
    PrivateXServer() {
        int fds[2];
        if (::pipe(fds) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            std::freopen("/dev/null", "w", stderr);
            ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1600x1000x24", "-nolisten", "tcp", "-noreset",
                     static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        std::string number;
        char c = 0;
        while (::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        ::close(fds[0]);
        if (!number.empty()) name_ = ":" + number;
    }
    ~PrivateXServer() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
    const std::string& name() const { return name_; }

private:
    pid_t pid_ = 0;
    std::string name_;
};

// What a window manager does on start: a window of its own that names
// itself, named on the root window. Closing the connection, as a crash
// does, destroys the window and leaves the root's property behind.
class PretendWindowManager {
public:
    explicit PretendWindowManager(const std::string& display) : display_(XOpenDisplay(display.c_str())) {
        if (!display_) return;
        const Window root = DefaultRootWindow(display_);
        const Window own = XCreateSimpleWindow(display_, root, 0, 0, 1, 1, 0, 0, 0);
        const Atom check = XInternAtom(display_, "_NET_SUPPORTING_WM_CHECK", False);
        const unsigned long value = own;
        const auto* bytes = reinterpret_cast<const unsigned char*>(&value);
        XChangeProperty(display_, own, check, XA_WINDOW, 32, PropModeReplace, bytes, 1);
        XChangeProperty(display_, root, check, XA_WINDOW, 32, PropModeReplace, bytes, 1);
        XSync(display_, False);
    }
    ~PretendWindowManager() { crash(); }
    void crash() {
        if (display_) XCloseDisplay(display_);
        display_ = nullptr;
    }

private:
    Display* display_;
};

bool root_has_wm_check(const std::string& name) {
    Display* display = XOpenDisplay(name.c_str());
    if (!display) return false;
    int count = 0;
    Atom* atoms = XListProperties(display, DefaultRootWindow(display), &count);
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    bool found = false;
    for (int i = 0; i < count; ++i) found = found || atoms[i] == check;
    if (atoms) XFree(atoms);
    XCloseDisplay(display);
    return found;
}

TEST(StaleWindowManager, OnlyAVanishedWindowManagersPropertyIsRemoved) {
    const PrivateXServer server;
    ASSERT_FALSE(server.name().empty()) << "Xvfb did not start";

    EXPECT_FALSE(clear_stale_wm_check(server.name())) << "no window manager ever ran";

    PretendWindowManager wm(server.name());
    EXPECT_FALSE(clear_stale_wm_check(server.name())) << "a running window manager's property";
    EXPECT_TRUE(root_has_wm_check(server.name()));

    wm.crash();
    EXPECT_TRUE(root_has_wm_check(server.name())) << "the crash should leave the property";
    EXPECT_TRUE(clear_stale_wm_check(server.name()));
    EXPECT_FALSE(root_has_wm_check(server.name()));
    EXPECT_FALSE(clear_stale_wm_check(server.name()));
}

TEST(StaleWindowManager, ProgramStartsAfterTheWindowManagerCrashed) {
    const PrivateXServer server;
    ASSERT_FALSE(server.name().empty()) << "Xvfb did not start";
    PretendWindowManager(server.name()).crash();
    ASSERT_TRUE(root_has_wm_check(server.name()));

    // xdotool, which finds the window, talks to the same server.
    const char* old_display = std::getenv("DISPLAY");
    const std::string restore = old_display ? old_display : "";
    ::setenv("DISPLAY", server.name().c_str(), 1);
    const fs::path folder = fs::temp_directory_path() / ("corvanelle-stalewm-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    {
        x11::Program program(CORVANELLE_BINARY, x11::english_environment(folder));
        ASSERT_TRUE(program.started());
        EXPECT_FALSE(program.window().empty()) << "no window appeared";
        program.settle();
        EXPECT_TRUE(program.running()) << "the program ended";
    }
    if (restore.empty())
        ::unsetenv("DISPLAY");
    else
        ::setenv("DISPLAY", restore.c_str(), 1);
    fs::remove_all(folder);
}

}  // namespace
}  // namespace corv
