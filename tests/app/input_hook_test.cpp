// The raw-input hook: which canvas keys leave the toolkit's input, when, and
// that a release leaves only together with its press.

#include "app/input_hook.h"

#include <gtest/gtest.h>

#include "dialog_test_support.h"

namespace corv {
namespace {

using dialog_test::press;
using dialog_test::release;
using dialog_test::repeat;
using dialog_test::typed;

// Each test starts in the canvas view with one node, no dialog and no edit. Calls of hook() share
// app, so a key taken in one call is still known in the next, as between real frames.
class InputHook : public ::testing::Test {
protected:
    void SetUp() override {
        // A new state shows the start page, where the hook takes nothing.
        app.start_page = false;
        Node n;
        n.id = 1;
        app.doc.nodes.push_back(n);
    }
    // The events the toolkit is left with.
    std::vector<RawEvent> hook(std::vector<RawEvent> events) {
        RawInput input{std::move(events), {}};
        input_hook(app, input);
        return input.events;
    }
    // Puts the state into a text edit of node 1. The table test replaces the whole state and with
    // it the node, so there the edit state alone decides.
    void edit() {
        app.text_edit.target = EditTarget::Node;
        app.text_edit.id = 1;
    }
    AppState app;
};

TEST_F(InputHook, CanvasKeysByTheEditState) {
    struct Case {
        int key;
        int mods;
        bool taken_without_edit;
        bool taken_during_edit;
    };
    // The last two columns say whether the key is taken without and during an edit. Tab and plain
    // Enter are taken in both states, while Shift+Enter, the arrows, Delete and F2 stay with the
    // text field during an edit.
    const Case cases[] = {
        {GLFW_KEY_TAB, 0, true, true},
        {GLFW_KEY_TAB, GLFW_MOD_SHIFT, true, true},
        {GLFW_KEY_ENTER, 0, true, true},
        {GLFW_KEY_KP_ENTER, GLFW_MOD_CONTROL, true, true},
        {GLFW_KEY_ENTER, GLFW_MOD_SHIFT, true, false},
        {GLFW_KEY_LEFT, 0, true, false},
        {GLFW_KEY_DOWN, GLFW_MOD_CONTROL, true, false},
        {GLFW_KEY_DELETE, 0, true, false},
        {GLFW_KEY_F2, 0, true, false},
        {GLFW_KEY_A, 0, false, false},
        {GLFW_KEY_BACKSPACE, 0, false, false},
    };
    for (const bool editing : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << "key " << c.key << " mods " << c.mods << " edit " << editing);
            // A new state empties the queue, the taken keys and the frame's events; otherwise the
            // counts below would add up over the cases.
            app = AppState{};
            app.start_page = false;
            if (editing) edit();
            const bool taken = editing ? c.taken_during_edit : c.taken_without_edit;
            const std::vector<RawEvent> kept = hook({press(c.key, c.mods), release(c.key, c.mods)});
            // Press and release go or stay as a pair, so either none or both are left. The queue
            // gets one entry, since a release is not queued.
            EXPECT_EQ(kept.size(), taken ? 0u : 2u);
            // This has to stop the test on a mismatch, because the next lines read the first
            // entry.
            ASSERT_EQ(app.key_queue.size(), taken ? 1u : 0u);
            if (taken) {
                EXPECT_EQ(app.key_queue[0].shift, (c.mods & GLFW_MOD_SHIFT) != 0);
                EXPECT_EQ(app.key_queue[0].command, (c.mods & GLFW_MOD_CONTROL) != 0);
            }
            EXPECT_EQ(app.frame_events.size(), 2u) << "the frame's events keep every key";
        }
    }
}

TEST_F(InputHook, NothingIsTakenWhileADialogIsOpenOrOnTheStartPage) {
    for (int variant = 0; variant < 2; ++variant) {
        app.key_queue.clear();
        app.error.reset();
        app.start_page = false;
        if (variant == 0) app.error = "Broken";
        if (variant == 1) app.start_page = true;
        EXPECT_EQ(hook({press(GLFW_KEY_DELETE), release(GLFW_KEY_DELETE)}).size(), 2u);
        EXPECT_TRUE(app.key_queue.empty());
    }
}

// A press the toolkit saw keeps its release, or the key would stay down in
// the toolkit and repeat into the next text field.
TEST_F(InputHook, AReleaseLeavesOnlyWithItsPress) {
    app.error = "Broken";
    EXPECT_EQ(hook({press(GLFW_KEY_DELETE)}).size(), 1u) << "the dialog is open: the press stays";
    app.error.reset();
    // Keys would be taken again by now, but the release goes by its press, which the toolkit has
    // seen.
    EXPECT_EQ(hook({release(GLFW_KEY_DELETE)}).size(), 1u) << "so does its release";

    // The key is left held on purpose: the release comes in a later call, after a dialog has
    // opened.
    EXPECT_EQ(hook({press(GLFW_KEY_DELETE), repeat(GLFW_KEY_DELETE)}).size(), 0u);
    EXPECT_EQ(app.key_queue.size(), 2u) << "a repeat acts as a press";
    app.error = "Broken";  // a dialog opened while the key is held
    EXPECT_EQ(hook({release(GLFW_KEY_DELETE)}).size(), 0u) << "a taken press takes its release in any case";
    // The release also clears the record of the key, so its next press is judged afresh.
    EXPECT_TRUE(app.keys_taken.empty());
}

TEST_F(InputHook, EscapeLeavesTheTextFieldDuringAnEditButReachesTheKeyboardSteps) {
    edit();
    const std::vector<RawEvent> kept = hook({press(GLFW_KEY_ESCAPE), release(GLFW_KEY_ESCAPE), typed(U'x')});
    // Both Escape events are withheld, but the typed character still reaches the text field.
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<raw::Text>(kept[0]));
    // Escape is not queued as a canvas key; the later keyboard steps find it in frame_events,
    // which keeps all three events.
    EXPECT_TRUE(app.key_queue.empty());
    EXPECT_EQ(app.frame_events.size(), 3u);

    app.text_edit = TextEdit{};
    EXPECT_EQ(hook({press(GLFW_KEY_ESCAPE), release(GLFW_KEY_ESCAPE)}).size(), 2u) << "no edit: the toolkit's";
}

}  // namespace
}  // namespace corv
