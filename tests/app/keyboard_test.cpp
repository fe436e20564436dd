// The keyboard steps: the queued canvas keys, Escape during an edit, typed
// text and every shortcut with its once-per-frame rule.

#include "app/keyboard.h"

#include <gtest/gtest.h>

#include "app/arrow_navigation.h"
#include "app/text_edit_ops.h"
#include "app/undo.h"
#include "app_test_support.h"
#include "command_test_support.h"
#include "dialog_test_support.h"

namespace corv {
namespace {

using command_test::edge;
using command_test::node;
using dialog_test::press;
using dialog_test::repeat;
using dialog_test::tap;
using dialog_test::typed;

constexpr int CTRL = GLFW_MOD_CONTROL;
constexpr int SHIFT = GLFW_MOD_SHIFT;

// The command flag follows ctrl, so a press asked for with Ctrl carries both flags and a plain one
// carries neither.
KeyPress queued(CanvasKey key, bool shift = false, bool ctrl = false) {
    KeyPress p;
    p.key = static_cast<std::uint8_t>(key);
    p.shift = shift;
    p.ctrl = ctrl;
    p.command = ctrl;
    return p;
}

// Two nodes joined by a connector from a to b, with b 200 units to the right. Automatic layout is
// off, so positions change only by what a test does, and the exact coordinates and node counts
// below can be relied on.
class Keyboard : public ::testing::Test {
protected:
    void SetUp() override {
        app.start_page = false;
        app.doc.kind = DiagramKind::Flow;
        app.doc.auto_layout = false;
        a = node(app.doc, 0, 0, "a");
        b = node(app.doc, 200, 0, "b");
        edge(app.doc, a, b);
        command_test::give_canvas(app);
    }
    // One call stands for one frame: the given events replace those of the frame before and
    // handle_keyboard runs once. A test of the once-per-frame rule must therefore pass its events
    // in a single call; two calls would be two frames.
    void keys(std::vector<RawEvent> events) {
        app.frame_events = std::move(events);
        handle_keyboard(app);
        // Copies report that the picture is not made yet; the error box
        // would swallow the next frame's keys.
        if (app.error && app.error->find("image") != std::string::npos) app.error.reset();
    }
    // Clears frame_events first, because the events of the last keys() call are still stored there
    // and would be handled a second time.
    void queue(std::vector<KeyPress> presses) {
        app.key_queue = std::move(presses);
        app.frame_events.clear();
        handle_keyboard(app);
    }

    // The tests depend on English texts: keys() looks for "image" in the error, and the import
    // filter is compared by its English name. Declared before app, so the language is set before
    // app is built and restored after it is gone.
    app_test::LangScope english{1};
    command_test::ClipboardScope clipboard;
    dialog_test::FileDialogsScope dialogs;
    app_test::ScratchDir dir{"corvanelle-keyboard"};
    AppState app;
    Id a = 0, b = 0;
};

TEST_F(Keyboard, ViewShortcuts) {
    struct Case {
        int key;
        float zoom;
    };
    // One step multiplies or divides the zoom by 1.2, so from 1.0 it goes to 1.2 or to about
    // 0.833. The main keys and the number pad must agree.
    for (const Case c : {Case{GLFW_KEY_MINUS, 1.0f / 1.2f}, Case{GLFW_KEY_KP_SUBTRACT, 1.0f / 1.2f},
                         Case{GLFW_KEY_EQUAL, 1.2f}, Case{GLFW_KEY_KP_ADD, 1.2f}, Case{GLFW_KEY_1, 1.0f}}) {
        SCOPED_TRACE(c.key);
        app.view.zoom = 1.0f;
        // Ctrl+1 sets the zoom to 1, so it has to start elsewhere; from 1.0 the check would pass
        // even if the shortcut did nothing.
        if (c.key == GLFW_KEY_1) app.view.zoom = 3.0f;
        keys(tap(c.key, CTRL));
        EXPECT_FLOAT_EQ(app.view.zoom, c.zoom);
        EXPECT_FALSE(app.view.keep_fitted);
    }
    // Cleared first, so that a true value afterwards can only come from Ctrl+0.
    app.view.fit_request = false;
    keys(tap(GLFW_KEY_0, CTRL));
    EXPECT_TRUE(app.view.fit_request);
}

TEST_F(Keyboard, SelectionAndEditingShortcuts) {
    // No connector has this id; it is set only so that the clearing by Ctrl+A can be seen.
    app.selected_edge = 99;
    keys(tap(GLFW_KEY_A, CTRL));
    EXPECT_EQ(app.selection, (std::vector<Id>{a, b}));
    EXPECT_FALSE(app.selected_edge);

    // Ctrl+A left both nodes selected, so duplicating goes from 2 nodes to 4. Undo returns to 2,
    // and both redo shortcuts, Ctrl+Shift+Z and Ctrl+Y, must lead back to 4.
    keys(tap(GLFW_KEY_D, CTRL));
    EXPECT_EQ(app.doc.nodes.size(), 4u);
    keys(tap(GLFW_KEY_Z, CTRL));
    EXPECT_EQ(app.doc.nodes.size(), 2u);
    keys(tap(GLFW_KEY_Z, CTRL | SHIFT));
    EXPECT_EQ(app.doc.nodes.size(), 4u);
    keys(tap(GLFW_KEY_Z, CTRL));
    keys(tap(GLFW_KEY_Y, CTRL));
    EXPECT_EQ(app.doc.nodes.size(), 4u);

    // With no edit running, Escape clears the selection and also drops a drag that is under way.
    app.selection = {a};
    app.drag = drag::Pan{};
    keys(tap(GLFW_KEY_ESCAPE));
    EXPECT_TRUE(app.selection.empty());
    EXPECT_EQ(app.drag, DragState{drag::None{}});

    app.selection = {a};
    keys(tap(GLFW_KEY_BACKSPACE, CTRL));
    EXPECT_EQ(app.doc.nodes.size(), 4u) << "Ctrl+Backspace is no deletion";
    keys(tap(GLFW_KEY_BACKSPACE));
    EXPECT_EQ(app.doc.nodes.size(), 3u);

    // The layout shortcut works although automatic layout is off for this document, and it records
    // exactly one undo step.
    const std::size_t steps = app.undo.size();
    keys(tap(GLFW_KEY_L, CTRL));
    EXPECT_EQ(app.undo.size(), steps + 1);
    keys(tap(GLFW_KEY_E, CTRL));
    // An empty optional would not equal a held false, so this checks both that the dialog was
    // asked for and the value it was given.
    EXPECT_EQ(app.export_dialog, std::optional<bool>(false));
}

// The clipboard's write count runs on through the whole test: 1 after the first copy, 2 after the
// second, 3 after the cut.
TEST_F(Keyboard, ClipboardShortcutsActOncePerFrame) {
    app.selection = {a};
    // A press and its automatic repeat in one frame: one copy.
    keys({press(GLFW_KEY_C, CTRL), repeat(GLFW_KEY_C, CTRL)});
    EXPECT_EQ(clipboard.fake().writes(), 1);

    // Copy done: the cut of the same frame does nothing.
    keys({press(GLFW_KEY_C, CTRL), press(GLFW_KEY_X, CTRL)});
    EXPECT_EQ(clipboard.fake().writes(), 2);
    EXPECT_EQ(app.doc.nodes.size(), 2u);
    // Press and repeat together paste once: 2 nodes become 3, where acting on both would give 4.
    keys({press(GLFW_KEY_V, CTRL), repeat(GLFW_KEY_V, CTRL)});
    EXPECT_EQ(app.doc.nodes.size(), 3u);
    // Selecting a alone makes the cut take exactly one node, from 3 back to 2. A repeat that acted
    // as well would show as a fourth write.
    app.selection = {a};
    keys({press(GLFW_KEY_X, CTRL), repeat(GLFW_KEY_X, CTRL)});
    EXPECT_EQ(clipboard.fake().writes(), 3);
    EXPECT_EQ(app.doc.nodes.size(), 2u);
    // Text from another program: lines become elements.
    clipboard.fake().copy_from_other_program("one\ntwo");
    app.selection.clear();
    keys(tap(GLFW_KEY_V, CTRL));
    EXPECT_EQ(app.doc.nodes.size(), 4u);
}

TEST_F(Keyboard, FileShortcuts) {
    keys(tap(GLFW_KEY_N, CTRL));
    ASSERT_TRUE(app.new_dialog);
    EXPECT_EQ(app.new_dialog->request.kind, DiagramKind::Flow);
    app.new_dialog.reset();
    // A free diagram is not offered again as the kind of the new one; the dialog starts with Org
    // instead, while a flowchart above kept its own kind.
    app.doc.kind = DiagramKind::Free;
    keys(tap(GLFW_KEY_N, CTRL));
    ASSERT_TRUE(app.new_dialog);
    EXPECT_EQ(app.new_dialog->request.kind, DiagramKind::Org);
    app.new_dialog.reset();

    // Both shortcuts ask for a file through the same script, so the requests are told apart by
    // order: index 0 is Ctrl+O, index 1 the table import of Ctrl+I.
    keys(tap(GLFW_KEY_O, CTRL));
    keys(tap(GLFW_KEY_I, CTRL));
    ASSERT_EQ(dialogs.script().open_requests().size(), 2u);
    EXPECT_EQ(dialogs.script().open_requests()[1].filters[0].name, "Excel / OpenDocument / CSV");

    // With unsaved changes Ctrl+O opens no file dialog at once; the command is stored in pending.
    // It is reset below so that the save checks start without a waiting command.
    app.modified = true;
    keys(tap(GLFW_KEY_O, CTRL));
    EXPECT_EQ(app.pending, std::optional<FileCommand>(file_command::Open{})) << "unsaved work waits for the prompt";
    app.pending.reset();

    // A document that has a path is written there without asking. Ctrl+Shift+S asks for a name
    // even so, which gives the one save request.
    app.path = dir.path() / "k.corv";
    keys(tap(GLFW_KEY_S, CTRL));
    EXPECT_TRUE(std::filesystem::exists(*app.path));
    EXPECT_TRUE(dialogs.script().save_requests().empty());
    keys(tap(GLFW_KEY_S, CTRL | SHIFT));
    EXPECT_EQ(dialogs.script().save_requests().size(), 1u);
}

// A set error counts as an open dialog. The queued Delete must be thrown away, not kept: left in
// key_queue, it would remove the selected node once the error is closed.
TEST_F(Keyboard, AnOpenDialogSwallowsEveryKey) {
    app.selection = {a};
    app.error = "Broken";
    queue({queued(CanvasKey::Delete)});
    keys(tap(GLFW_KEY_BACKSPACE));
    keys(tap(GLFW_KEY_A, CTRL));
    EXPECT_EQ(app.selection, std::vector<Id>{a});
    EXPECT_EQ(app.doc.nodes.size(), 2u);
    EXPECT_TRUE(app.key_queue.empty());
}

// The steps build on each other: selection and node count carry over from one queue() call to the
// next, so inserting a step shifts the counts after it.
TEST_F(Keyboard, QueuedKeysWithoutAnEdit) {
    app.selection = {a};
    // With both modifiers down the Shift step of 10 applies, taking x from 0 to 10; the Ctrl step
    // would have given 1. The next press shows that step of 1 on y.
    queue({queued(CanvasKey::ArrowRight, true, true)});
    EXPECT_FLOAT_EQ(command_test::node_of(app.doc, a).x, 10.0f) << "Shift wins over Ctrl";
    queue({queued(CanvasKey::ArrowDown, false, true)});
    EXPECT_FLOAT_EQ(command_test::node_of(app.doc, a).y, 1.0f);
    // Without a modifier an arrow moves the selection, not the node: from a to b on its right.
    queue({queued(CanvasKey::ArrowRight)});
    EXPECT_EQ(app.selection, std::vector<Id>{b});
    queue({queued(CanvasKey::Tab, true)});
    EXPECT_EQ(app.selection, std::vector<Id>{a}) << "Shift+Tab goes to the parent";

    queue({queued(CanvasKey::Tab)});
    EXPECT_EQ(app.doc.nodes.size(), 3u);
    EXPECT_TRUE(app.text_edit.running()) << "one new element is being edited";
    // A new element leaves its text edit running, and during an edit the queued keys mean
    // something else. Each edit is finished before the next step for that reason.
    finish_text_edit(app);
    app.selection = {b};
    queue({queued(CanvasKey::Enter)});
    EXPECT_EQ(app.doc.nodes.size(), 4u);
    finish_text_edit(app);
    app.selection = {b};
    // Ctrl+Enter adds add_count nodes with one press, here three, from 4 to 7.
    app.add_count = 3;
    queue({queued(CanvasKey::Enter, false, true)});
    EXPECT_EQ(app.doc.nodes.size(), 7u);

    app.selection = {a};
    queue({queued(CanvasKey::F2)});
    EXPECT_EQ(app.text_edit.target, EditTarget::Node);
    finish_text_edit(app);
    // The connector is edited only by way of selected_edge, so the node selection is emptied
    // first; F2 then targets the edge instead of a node.
    app.selection.clear();
    app.selected_edge = app.doc.edges[0].id;
    queue({queued(CanvasKey::F2)});
    EXPECT_EQ(app.text_edit.target, EditTarget::Edge);
    finish_text_edit(app);

    app.selected_edge.reset();
    app.selection = {b};
    const std::size_t before = app.doc.nodes.size();
    queue({queued(CanvasKey::Delete)});
    EXPECT_EQ(app.doc.nodes.size(), before - 1);
}

TEST_F(Keyboard, QueuedKeysDuringAnEdit) {
    app.selection = {a};
    start_text_edit(app, EditTarget::Node, a, std::string("x"));
    // Arrows, Delete and F2 are the text field's; Enter ends the edit.
    queue({queued(CanvasKey::ArrowLeft), queued(CanvasKey::Delete), queued(CanvasKey::F2)});
    EXPECT_TRUE(app.text_edit.running());
    EXPECT_EQ(app.doc.nodes.size(), 2u);
    // Enter ends the edit and keeps the typed text, also with Ctrl held.
    queue({queued(CanvasKey::Enter, false, true)});
    EXPECT_FALSE(app.text_edit.running());
    EXPECT_EQ(command_test::node_of(app.doc, a).text, "x");

    // Tab ends the edit and adds a child of the edited node; a press after
    // it in the same frame acts as without an edit.
    start_text_edit(app, EditTarget::Node, a, std::string("y"));
    queue({queued(CanvasKey::Tab)});
    EXPECT_EQ(app.doc.nodes.size(), 3u);
    EXPECT_EQ(command_test::node_of(app.doc, a).text, "y");
}

TEST_F(Keyboard, EscapeCancelsAnEditWithoutLeavingAnUndoStep) {
    app.selection = {a};
    const std::size_t steps = app.undo.size();
    start_text_edit(app, EditTarget::Node, a, std::string("typed"));
    // Both presses arrive in one frame. Escape ends the edit, yet Ctrl+A must not act any more in
    // that frame, or the selection would become a and b.
    keys({press(GLFW_KEY_ESCAPE), press(GLFW_KEY_A, CTRL)});
    EXPECT_FALSE(app.text_edit.running());
    EXPECT_EQ(command_test::node_of(app.doc, a).text, "a");
    EXPECT_EQ(app.undo.size(), steps);
    EXPECT_EQ(app.selection, std::vector<Id>{a}) << "no shortcut in the frame of a running edit";
}

TEST_F(Keyboard, TypedTextStartsAnEditWithEveryCharacterOfTheFrame) {
    app.selection = {a};
    // The text replaces the old "a" rather than being added to it. Both characters come in one
    // frame, so an edit that started with the first alone would lose the second.
    keys({typed(U'H'), typed(U'\u00e9')});
    ASSERT_TRUE(app.text_edit.running());
    EXPECT_EQ(command_test::node_of(app.doc, a).text, "H\u00e9");
    cancel_text_edit(app);

    struct Case {
        const char* name;
        std::function<void()> setup;
    };
    const Id dot = node(app.doc, 0, 300, "", Shape::Circle, 10, 10, Role::Milestone);
    // Conditions under which typing must not start an edit. Each setup overwrites the selection,
    // so the cases do not depend on each other.
    const Case cases[] = {
        {"white space only", [&] { app.selection = {a}; }},
        {"a milestone", [&] { app.selection = {dot}; }},
        {"two selected", [&] { app.selection = {a, b}; }},
        {"while Space pans", [&] {
             app.selection = {a};
             app.space_pan = true;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.setup();
        // The first case is recognised by its name, so renaming it changes what is typed. It uses
        // the wide space U+3000 to show that white space outside ASCII counts too; the others type
        // a letter that would otherwise start an edit.
        keys({typed(std::string_view(c.name) == "white space only" ? U'\u3000' : U'q')});
        EXPECT_FALSE(app.text_edit.running());
        // Nothing else resets the flag, and while set it would block typing in a case added after
        // this one.
        app.space_pan = false;
    }
}

TEST(ArrowNavigation, ScoresSidewaysTwoAndAHalfTimesAhead) {
    Doc doc;
    // Takes the centre of a node 100 by 50 and passes on the top left corner, so the numbers below
    // are distances between centres.
    auto at = [&](float cx, float cy, Role role = Role::Normal) {
        return node(doc, cx - 50.0f, cy - 25.0f, "n", Shape::Rect, 100.0f, 50.0f, role);
    };
    const Id ref = at(0, 0);
    const Id level = at(-300, 0.5f);        // ahead 0.5 going up: not ahead
    const Id far_on_line = at(0, -300);     // score 300
    const Id near_aside = at(100, -150);    // 2.5 × 100 + 150 = 400
    const Id axis = at(0, -50, Role::Axis);  // never a target
    EXPECT_EQ(arrow_target(doc, ref, {0, -1}), far_on_line);
    // Going right, only this node is ahead: 100 ahead and 150 aside, a score of 100 + 2.5 × 150 =
    // 475.
    EXPECT_EQ(arrow_target(doc, ref, {1, 0}), near_aside);
    EXPECT_EQ(arrow_target(doc, ref, {-1, 0}), level);
    // Here level is 0.5 units ahead, too little to count, so no target remains.
    EXPECT_EQ(arrow_target(doc, ref, {0, 1}), std::nullopt) << "nothing lies below";
    EXPECT_EQ(arrow_target(doc, 12345, {0, 1}), std::nullopt) << "a reference that is gone";
    (void)axis;

    // Two nodes at the same place have equal scores; the one stored first has to win, so that the
    // result does not waver.
    Doc tie;
    const Id r = node(tie, 0, 0);
    const Id first = node(tie, 200, 0);
    node(tie, 200, 0);
    EXPECT_EQ(arrow_target(tie, r, {1, 0}), first) << "the earlier node wins a tie";

    Doc flat;
    const Id only = node(flat, 0, 0);
    node(flat, 0.5f, 0);
    EXPECT_EQ(arrow_target(flat, only, {1, 0}), std::nullopt) << "ahead by no more than one unit";
}

// The axis stands first in the document and is still passed over, so the choice goes by role and
// then by order. The selected connector is dropped, as after any choice of a node here.
TEST(ArrowNavigation, NothingSelectedSelectsTheFirstNormalNode) {
    AppState app;
    const Id axis = node(app.doc, 0, 0, "", Shape::Rect, 100, 4, Role::Axis);
    const Id label = node(app.doc, 0, 50);
    (void)axis;
    app.selected_edge = 7;
    arrow_navigate(app, {1, 0});
    EXPECT_EQ(app.selection, std::vector<Id>{label});
    EXPECT_FALSE(app.selected_edge);
}

}  // namespace
}  // namespace corv
