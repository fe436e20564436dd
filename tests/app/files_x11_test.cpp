// The file commands and dialogs in the real program under X: an unreadable
// command-line file shows the error box at once, Ctrl+S on an untitled
// diagram saves through the desktop's file chooser, closing a modified
// window asks first, and the shortcuts follow a German keyboard layout.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "app/ui/ui_colors.h"
#include "model/doc_ops.h"
#include "model/file_format.h"
#include "tests/app/x11_session.h"

namespace corv {
namespace {

using namespace x11;

// The window manager's close request (what the title bar's close button
// sends), through libX11 loaded at run time; its headers' macros would clash
// with the test framework's names.
struct ClientMessage {
    int type = 33;  // ClientMessage
    unsigned long serial = 0;
    int send_event = 0;
    void* display = nullptr;
    unsigned long window = 0;
    unsigned long message_type = 0;
    int format = 32;
    long data[5] = {};
};
union XEventBytes {
    ClientMessage client;
    long pad[24];
};

bool request_close(const std::string& window) {
    void* lib = ::dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (!lib) return false;
    auto open = reinterpret_cast<void* (*)(const char*)>(::dlsym(lib, "XOpenDisplay"));
    auto atom = reinterpret_cast<unsigned long (*)(void*, const char*, int)>(::dlsym(lib, "XInternAtom"));
    auto send = reinterpret_cast<int (*)(void*, unsigned long, int, long, XEventBytes*)>(::dlsym(lib, "XSendEvent"));
    auto flush = reinterpret_cast<int (*)(void*)>(::dlsym(lib, "XFlush"));
    auto close = reinterpret_cast<int (*)(void*)>(::dlsym(lib, "XCloseDisplay"));
    void* display = open ? open(nullptr) : nullptr;
    if (!display) return false;
    XEventBytes event{};
    event.client = ClientMessage{};
    event.client.window = std::stoul(window);
    event.client.message_type = atom(display, "WM_PROTOCOLS", 0);
    event.client.data[0] = static_cast<long>(atom(display, "WM_DELETE_WINDOW", 0));
    send(display, event.client.window, 0, 0, &event);
    flush(display);
    close(display);
    ::dlclose(lib);
    return true;
}

// The colour under the dialogs' backdrop: black at alpha 100 over it.
Rgba under_backdrop(Rgba c) {
    auto dim = [](std::uint8_t v) { return static_cast<std::uint8_t>((v * 155 + 127) / 255); };
    return Rgba{dim(c.r), dim(c.g), dim(c.b), 255};
}

bool near(Rgba a, Rgba b) { return x11::near(a, b, 2); }

Doc two_nodes() {
    Doc doc;
    doc.kind = DiagramKind::Free;
    add_node(doc, Shape::Rect, 200.0f, 150.0f, "First", default_style());
    add_node(doc, Shape::Rect, 500.0f, 150.0f, "Second", default_style());
    return doc;
}

float first_x(const fs::path& file) {
    const Result<Doc> doc = doc_from_json(read_file_text(file));
    return doc && !doc->nodes.empty() ? doc->nodes[0].x : -1.0f;
}

class FilesWindowTest : public Session {
protected:
    // x = 5 lies in the shape library's margin, which has the start page's colour.
    Rgba corner_pixel() {
        const Screenshot screen = shot("corner");
        return screen.width() > 0 ? screen.pixel(5, screen.height() / 2) : Rgba{};
    }
};

TEST_F(FilesWindowTest, AnUnreadableCommandLineFileShowsTheErrorBoxAtOnce) {
    const fs::path truncated = folder_ / "truncated.corv";
    const std::string whole = doc_to_json(two_nodes());
    std::ofstream(truncated, std::ios::binary) << whole.substr(0, whole.size() / 2);
    for (const fs::path& file : {folder_ / "missing.corv", truncated}) {
        SCOPED_TRACE(file.string());
        start({file.string()});
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(program_->title(), "Untitled \u2013 Corvanelle");
        // The start page lies dimmed under the error box's backdrop.
        EXPECT_TRUE(near(corner_pixel(), under_backdrop(START_PAGE_BG)));
        // Escape closes the box: the start page shows again.
        keys("Escape");
        EXPECT_TRUE(near(corner_pixel(), START_PAGE_BG));
        program_.reset();
    }
}

// The chooser says what it is for, and with no session bus to keep its
// settings in, it leaves the terminal quiet.
TEST_F(FilesWindowTest, CtrlSOnAnUntitledDiagramSavesThroughTheFileChooser) {
    const fs::path error_log = folder_ / "stderr.txt";
    start({}, {"CORVANELLE_DEMO=flow", "DBUS_SESSION_BUS_ADDRESS=", "XDG_RUNTIME_DIR="}, error_log);
    ASSERT_FALSE(HasFatalFailure());
    // The chooser opens over whatever is there: no other test's window may
    // appear, or be photographed, until it has closed.
    const x11::DisplayLock lock;
    keys_locked("ctrl+s", lock);
    // The chooser is a second window of the program's.
    const std::string chooser = second_window();
    ASSERT_FALSE(chooser.empty()) << "no file chooser appeared";
    EXPECT_EQ(run("xdotool getwindowname " + chooser), "Save diagram");
    const fs::path target = folder_ / "plan.corv";
    choose_path(chooser, target);
    ASSERT_TRUE(saved_doc(target, [](const Doc&) { return true; })) << "nothing written";
    EXPECT_TRUE(eventually([&] { return program_->title() == "plan \u2013 Corvanelle"; })) << program_->title();
    EXPECT_EQ(read_file_text(error_log).find("dconf"), std::string::npos) << read_file_text(error_log);
}

TEST_F(FilesWindowTest, ClosingAModifiedWindowAsksFirst) {
    start({}, {"CORVANELLE_DEMO=flow"});
    ASSERT_FALSE(HasFatalFailure());
    keys("ctrl+shift+Right");  // the demo's selected node moves
    ASSERT_TRUE(eventually([&] { return program_->title().starts_with("\u2022 "); })) << program_->title();
    ASSERT_TRUE(request_close(program_->window()));
    pause_ms(1000);
    EXPECT_TRUE(program_->running()) << "closed without asking";
    EXPECT_TRUE(near(corner_pixel(), under_backdrop(START_PAGE_BG))) << "no prompt over the window";
    keys("Escape");  // Cancel: the window stays
    pause_ms(500);
    EXPECT_TRUE(program_->running());
    EXPECT_TRUE(near(corner_pixel(), START_PAGE_BG)) << "the prompt is still there";
}

// A display of its own: the layout is the display's, and other tests type on theirs.
class GermanLayoutTest : public FilesWindowTest {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display";
        if (run("command -v Xvfb").empty() || run("command -v setxkbmap").empty())
            GTEST_SKIP() << "needs Xvfb and setxkbmap";
        saved_display_ = std::getenv("DISPLAY");
        const int number = 600 + ::getpid() % 300;
        const std::string display = ":" + std::to_string(number);
        xvfb_ = std::stoi(run("(Xvfb " + display + " -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 & echo $!)"));
        ::setenv("DISPLAY", display.c_str(), 1);
        ASSERT_TRUE(eventually([&] { return fs::exists("/tmp/.X11-unix/X" + std::to_string(number)); }, 10));
        pause_ms(300);
        run("setxkbmap de");
        FilesWindowTest::SetUp();
    }
    void TearDown() override {
        FilesWindowTest::TearDown();
        if (xvfb_ > 0) ::kill(xvfb_, SIGTERM);
        if (!saved_display_.empty()) ::setenv("DISPLAY", saved_display_.c_str(), 1);
    }
    pid_t xvfb_ = 0;
    std::string saved_display_;
};

TEST_F(GermanLayoutTest, CtrlZIsTheKeyLabelledZ) {
    const fs::path file = write_doc(two_nodes());
    start({file.string()});
    ASSERT_FALSE(HasFatalFailure());
    const float x = first_x(file);
    keys("Down ctrl+shift+Right ctrl+s");  // select the first node, move it 10, save
    ASSERT_TRUE(eventually([&] { return first_x(file) == x + 10.0f; })) << "the move was not saved";
    // xdotool presses the key that types z on this layout: where a US keyboard has Y.
    keys("ctrl+z ctrl+s");
    EXPECT_TRUE(eventually([&] { return first_x(file) == x; })) << "Ctrl+Z did not undo";
    keys("ctrl+y ctrl+s");
    EXPECT_TRUE(eventually([&] { return first_x(file) == x + 10.0f; })) << "Ctrl+Y did not redo";
}

}  // namespace
}  // namespace corv
