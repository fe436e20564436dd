/*
 * Records undo steps for panel edits so that a whole mouse drag becomes one step, while clicks and
 * typing get a step each. The caller passes the document as it was before the edit;
 * commit_panel_edit compares it with the current one and looks at the mouse button. The drag_edit
 * flag carries the state between calls: it is set by a change made with the button held and
 * cleared by end_drag_edit_when_released.
 */
#include "app/ui/panels/commit_panel_edit.h"

#include <gtest/gtest.h>

#include "tests/app/command_test_support.h"
#include "tests/app/headless_ui.h"

namespace corv {
namespace {

using command_test::node;

class CommitPanelEdit : public ::testing::Test {
protected:
    // One change of the first node while the button is as given.
    void change(bool held) {
        testing::HeadlessUi::set_mouse(ImVec2(0, 0), held);
        // The copy has to be taken before the edit, otherwise there would be no difference to
        // record.
        Doc before = app.doc;
        app.doc.nodes[0].x += 1.0f;
        commit_panel_edit(app, std::move(before));
    }
    testing::HeadlessUi ui;
    AppState app;
    void SetUp() override { node(app.doc, 0, 0); }
};

TEST_F(CommitPanelEdit, NoChangeRecordsNothing) {
    for (bool held : {false, true}) {
        testing::HeadlessUi::set_mouse(ImVec2(0, 0), held);
        commit_panel_edit(app, app.doc);
    }
    EXPECT_TRUE(app.undo.empty());
    EXPECT_FALSE(app.modified);
    EXPECT_FALSE(app.drag_edit);
}

TEST_F(CommitPanelEdit, ChangesWhileAButtonIsHeldJoinTheFirst) {
    struct Case {
        const char* name;
        std::vector<bool> held;
        std::size_t steps;
    };
    // A change joins the previous step only if the button is held and drag_edit is already set. In
    // the last row the click records one step, the first held change a second, and the third
    // change joins it.
    const Case cases[] = {
        {"clicks and typing", {false, false, false}, 3},
        {"one drag", {true, true, true}, 1},
        {"a click after a drag", {true, true, false}, 2},
        {"a drag after a click", {false, true, true}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app.undo.clear();
        // The drag row leaves the flag set; without this reset the next row would count 1 step
        // instead of 2.
        app.drag_edit = false;
        for (bool held : c.held) change(held);
        EXPECT_EQ(app.undo.size(), c.steps);
        EXPECT_TRUE(app.modified);
        EXPECT_EQ(app.drag_edit, c.held.back());
    }
}

TEST_F(CommitPanelEdit, ReleasingTheButtonEndsTheDragStep) {
    change(true);
    testing::HeadlessUi::set_mouse(ImVec2(0, 0), true);
    end_drag_edit_when_released(app);
    EXPECT_TRUE(app.drag_edit);
    testing::HeadlessUi::set_mouse(ImVec2(0, 0), false);
    end_drag_edit_when_released(app);
    EXPECT_FALSE(app.drag_edit);
    // The button is held again, but the flag was cleared on release, so this starts a second step.
    change(true);
    EXPECT_EQ(app.undo.size(), 2u);
}

}  // namespace
}  // namespace corv
