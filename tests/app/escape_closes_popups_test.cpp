// Escape closes an open popup, the main menu or the canvas context menu, and
// does nothing else in that frame; the next click opens the menu again.

#include <gtest/gtest.h>
#include <imgui_internal.h>

#include "app/ui/panels/control_log.h"
#include "tests/app/app_test_support.h"
#include "tests/app/command_test_support.h"
#include "tests/app/dialog_test_support.h"
#include "tests/app/window_frames.h"

namespace corv {
namespace {

using dialog_test::tap;
using testing::HeadlessUi;
using testing::WindowFrames;

class EscapeClosesPopups : public ::testing::Test {
protected:
    void SetUp() override {
        a = testing::selected_pair_on_canvas(app);
        frames.frame();
        frames.frame();
    }
    // The popup windows drawn in the last frame.
    static int popups_drawn() {
        int n = 0;
        for (const ImGuiWindow* w : GImGui->Windows) n += w->Active && (w->Flags & ImGuiWindowFlags_Popup) ? 1 : 0;
        return n;
    }
    ImVec2 menu_button() {
        ControlLog log;
        const ControlLogScope scope(log);
        frames.frame();
        const LoggedControl* button = log.find("toolbar.menu");
        return button ? button->centre() : ImVec2(-1.0f, -1.0f);
    }
    ImVec2 node_a() const {
        const Node& n = command_test::node_of(app.doc, a);
        const Vec2 p = app.view.to_screen({n.x + n.w * 0.5f, n.y + n.h * 0.5f});
        return {p.x, p.y};
    }

    app_test::LangScope english{1};
    dialog_test::FileDialogsScope file_dialogs;
    command_test::ClipboardScope clipboard;
    HeadlessUi ui;
    AppState app;
    WindowFrames frames{ui, app};
    Id a = 0;
};

TEST_F(EscapeClosesPopups, TheMainMenu) {
    const ImVec2 button = menu_button();
    ASSERT_GE(button.x, 0.0f);
    frames.click(button);
    frames.frame();
    ASSERT_EQ(popups_drawn(), 1) << "the menu opened";
    frames.frame(tap(GLFW_KEY_ESCAPE));
    EXPECT_EQ(popups_drawn(), 0);
    EXPECT_EQ(GImGui->OpenPopupStack.Size, 0);
    EXPECT_EQ(app.selection, std::vector<Id>{a}) << "the Escape that closed the menu did not deselect";
    // One click opens it again.
    frames.click(button);
    frames.frame();
    EXPECT_EQ(popups_drawn(), 1);
}

TEST_F(EscapeClosesPopups, TheCanvasContextMenu) {
    const ImVec2 on_a = node_a();
    frames.click(on_a, true);
    frames.frame();
    ASSERT_EQ(popups_drawn(), 1) << "the context menu opened";
    ASSERT_EQ(app.selection, std::vector<Id>{a});
    frames.frame(tap(GLFW_KEY_ESCAPE));
    EXPECT_EQ(popups_drawn(), 0);
    EXPECT_EQ(app.selection, std::vector<Id>{a});
    // The next right-click opens the menu at once; it is not used up closing one.
    frames.click(on_a, true);
    frames.frame();
    EXPECT_EQ(popups_drawn(), 1);
    // Without a popup, Escape is the canvas's: it clears the selection.
    frames.frame(tap(GLFW_KEY_ESCAPE));
    frames.frame(tap(GLFW_KEY_ESCAPE));
    EXPECT_EQ(popups_drawn(), 0);
    EXPECT_TRUE(app.selection.empty());
}

TEST_F(EscapeClosesPopups, AnEscapeWithoutAPopupReachesTheToolkitAndTheShortcuts) {
    RawInput input{tap(GLFW_KEY_ESCAPE), {}};
    input_hook(app, input);
    EXPECT_EQ(input.events.size(), 2u);
    EXPECT_EQ(app.frame_events.size(), 2u);
}

}  // namespace
}  // namespace corv
