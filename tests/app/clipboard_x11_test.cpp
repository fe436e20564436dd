// The clipboard between the real program and another X11 program (xclip):
// text copied there is pasted as elements, and after our own copy another
// program's copy wins over our elements.

#include <gtest/gtest.h>

#include <signal.h>

#include <string>
#include <vector>

#include "model/colors.h"
#include "model/doc_ops.h"
#include "tests/app/x11_session.h"

namespace corv {
namespace {

using namespace x11;

constexpr Rgba PLUM = parse_hex_color("#7b2d8e");

// Another program copies `text`: xclip, kept in the foreground so that it
// can be ended; its pid.
pid_t xclip_copies(const std::string& text) {
    const std::string pid =
        run("printf '%s' '" + text + "' | xclip -quiet -selection clipboard >/dev/null 2>&1 & echo $!");
    // Its claim reaches the display a moment after it starts.
    eventually([&] { return run("timeout 5 xclip -selection clipboard -o 2>/dev/null") == text; }, 5);
    return static_cast<pid_t>(std::stoi(pid));
}

class ClipboardWindowTest : public Session {
protected:
    void begin() override {
        Doc doc;
        Style style = default_style();
        style.fill = PLUM;
        style.text = parse_hex_color("#ffffff");
        add_node(doc, Shape::Rect, 0.0f, 0.0f, "Plum", style);
        add_node(doc, Shape::Rect, 400.0f, 300.0f, "Other", default_style());
        file_ = write_doc(doc);
        start({file_.string()});
        ASSERT_FALSE(HasFatalFailure());
        plum_ = find_on_canvas(shot("before"), PLUM);
        ASSERT_GT(plum_.count, 100);
    }
    void TearDown() override {
        for (pid_t pid : xclips_) ::kill(pid, SIGTERM);
        Session::TearDown();
    }
    void other_program_copies(const std::string& text) { xclips_.push_back(xclip_copies(text)); }

    // Empty canvas, right of the plum node.
    int empty_x() const { return plum_.x1 + 60; }
    int empty_y() const { return plum_.cy(); }

    // Ctrl+V with nothing selected.
    void paste_on_empty_canvas() {
        xdo(click(empty_x(), empty_y()));
        keys("ctrl+v");
    }
    ClipboardLock clipboard_;
    std::vector<pid_t> xclips_;
    fs::path file_;
    Box plum_;
};

TEST_F(ClipboardWindowTest, TextCopiedByAnotherProgramIsPastedAsElements) {
    other_program_copies("Alpha\nBeta");
    paste_on_empty_canvas();
    const Doc doc = save_and_read(file_, [](const Doc& d) { return d.nodes.size() == 4; });
    ASSERT_EQ(doc.nodes.size(), 4u);
    EXPECT_EQ(doc.nodes[2].text, "Alpha");
    EXPECT_EQ(doc.nodes[3].text, "Beta");
    EXPECT_LT(doc.nodes[2].y, doc.nodes[3].y);
}

TEST_F(ClipboardWindowTest, AnotherProgramsCopyAfterOursPastesItsText) {
    xdo(click(plum_.cx(), plum_.cy()));
    keys("ctrl+c");
    // While the copy is ours, Ctrl+V pastes the element itself.
    keys("ctrl+v");
    Doc doc = save_and_read(file_, [](const Doc& d) { return d.nodes.size() == 3; });
    ASSERT_EQ(doc.nodes.size(), 3u);
    EXPECT_EQ(count_with_text(doc, "Plum"), 2);
    EXPECT_EQ(doc.nodes[2].style.fill, PLUM);

    other_program_copies("Gamma");
    paste_on_empty_canvas();
    doc = save_and_read(file_, [](const Doc& d) { return d.nodes.size() == 4; });
    ASSERT_EQ(doc.nodes.size(), 4u);
    EXPECT_EQ(count_with_text(doc, "Plum"), 2) << "our stale copy was pasted";
    EXPECT_EQ(count_with_text(doc, "Gamma"), 1);
}

}  // namespace
}  // namespace corv
