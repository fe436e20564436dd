// The desktop clipboard against another X11 program (xclip) on the display.

#include "platform/clipboard_gtk.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "app/clipboard_commands.h"
#include "tests/app/app_test_support.h"
#include "tests/app/command_test_support.h"
#include "tests/app/x11_program.h"

namespace corv {
namespace {

// Runs a shell command while this thread answers the clipboard requests it makes.
std::string run_serving(SystemClipboard& clipboard, const std::string& command) {
    std::atomic<bool> done{false};
    std::string out;
    std::thread worker([&] {
        out = x11::run(command);
        done = true;
    });
    while (!done) {
        clipboard.pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    worker.join();
    return out;
}

// Another program copies text; xclip stays behind to serve it. Its claim on
// the clipboard can reach the display after xclip itself has returned, so
// this waits until the clipboard answers with the text.
void xclip_copies(SystemClipboard& clipboard, const std::string& text) {
    x11::run("printf '%s' '" + text + "' | timeout 30 xclip -selection clipboard >/dev/null 2>&1");
    for (int i = 0; i < 500 && clipboard.read_text() != text; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

class GtkClipboardX11 : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
        std::unique_ptr<SystemClipboard> gtk = make_gtk_clipboard();
        ASSERT_TRUE(gtk);
        clipboard_ = gtk.get();
        previous_ = install_system_clipboard(std::move(gtk));
    }
    // Taking the clipboard back ends the xclip left serving it.
    void TearDown() override {
        if (!clipboard_) return;
        [[maybe_unused]] const Result<void> ignored = clipboard_->write(ClipboardOffer{"", std::nullopt});
        clipboard_->pump();
        install_system_clipboard(std::move(previous_));
    }

    x11::ClipboardLock lock_;
    SystemClipboard* clipboard_ = nullptr;
    std::unique_ptr<SystemClipboard> previous_;
};

TEST_F(GtkClipboardX11, OtherProgramsReadOurTextAndImageAndTheirCopyMakesOursStale) {
    const std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', 'x'};
    ASSERT_TRUE(clipboard_->write(ClipboardOffer{"ours", png}));
    const std::uint32_t ours = clipboard_->sequence();
    EXPECT_EQ(clipboard_->sequence(), ours);

    EXPECT_EQ(run_serving(*clipboard_, "timeout 10 xclip -selection clipboard -o"), "ours");
    const std::string targets = run_serving(*clipboard_, "timeout 10 xclip -selection clipboard -o -t TARGETS");
    EXPECT_NE(targets.find("image/png"), std::string::npos) << targets;
    EXPECT_NE(targets.find("application/x-corvanelle-generation"), std::string::npos) << targets;
    EXPECT_EQ(run_serving(*clipboard_, "timeout 10 xclip -selection clipboard -o -t image/png | od -An -tx1 | tr -d ' \\n'"),
              "89504e4778");
    EXPECT_EQ(clipboard_->sequence(), ours);

    xclip_copies(*clipboard_, "from xclip");
    EXPECT_NE(clipboard_->sequence(), ours);
    EXPECT_EQ(clipboard_->read_text(), "from xclip");
}

// GTK goes on serving a write after the clipboard object that made it is
// gone, and clears it only when the next copy replaces it.
TEST_F(GtkClipboardX11, ContentOutlivesTheClipboardThatWroteIt) {
    {
        const std::unique_ptr<SystemClipboard> earlier = make_gtk_clipboard();
        ASSERT_TRUE(earlier);
        ASSERT_TRUE(earlier->write(ClipboardOffer{"earlier", std::nullopt}));
    }
    EXPECT_EQ(clipboard_->read_text(), "earlier");
    ASSERT_TRUE(clipboard_->write(ClipboardOffer{"ours", std::nullopt}));
    EXPECT_EQ(clipboard_->read_text(), "ours");
}

TEST_F(GtkClipboardX11, PasteTakesAnotherProgramsTextOverOurStaleElements) {
    const app_test::LangScope en(1);
    AppState app;
    const Id a = command_test::node(app.doc, 0, 0, "element");
    app.selection = {a};
    copy_selection(app);
    EXPECT_TRUE(paste_internal(app));  // still our copy
    ASSERT_EQ(app.doc.nodes.size(), 2u);

    xclip_copies(*clipboard_, "Line one\nLine two");
    app.selection.clear();
    paste(app, std::nullopt);
    ASSERT_EQ(app.doc.nodes.size(), 4u);
    EXPECT_EQ(app.doc.nodes[2].text, "Line one");
    EXPECT_EQ(app.doc.nodes[3].text, "Line two");
}

}  // namespace
}  // namespace corv
