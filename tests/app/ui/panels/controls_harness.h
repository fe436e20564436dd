#pragma once
// Runs whole window frames headless and works the toolbar, menus, library,
// status bar and start page like a user: finds a control by the name it
// logged in the last frame, moves the pointer there, clicks and drags.

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <string>
#include <string_view>

#include "app/app_state.h"
#include "app/frame_ui.h"
#include "app/ui/panels/control_log.h"
#include "app/ui/regions.h"
#include "tests/app/app_test_support.h"
#include "tests/app/command_test_support.h"
#include "tests/app/dialog_test_support.h"
#include "tests/app/headless_ui.h"
#include "tests/app/ui/panels/headless_pointer.h"

namespace corv::controls_test {

class ControlsTest : public ::testing::Test {
protected:
    // One window frame; the log holds what it drew.
    RegionLayout frame() {
        log.clear();
        ControlLogScope scope(log);
        layout = ui.frame([&] { return frame_ui(app); });
        return layout;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    void resize(float width, float height) {
        ImGui::GetIO().DisplaySize = ImVec2(width, height);
        frames(2);
    }

    const LoggedControl* find(std::string_view name) const { return log.find(name); }
    // The control of the last frame; fails the test when it was not drawn.
    const LoggedControl& control(std::string_view name) const {
        const LoggedControl* c = log.find(name);
        if (!c) {
            ADD_FAILURE() << "no control \"" << name << "\" in the last frame";
            static const LoggedControl none;
            return none;
        }
        return *c;
    }
    bool drawn(std::string_view name) const { return log.find(name) != nullptr; }

    void move_to(ImVec2 p) { pointer.move_to(p); }
    void hover(std::string_view name) {
        const ImVec2 at = control(name).centre();
        move_to(at);
        move_to(at);
    }
    void click_at(ImVec2 p) { pointer.click_at(p); }
    void click(std::string_view name) {
        ASSERT_TRUE(drawn(name)) << name;
        click_at(control(name).centre());
    }
    void drag(ImVec2 from, ImVec2 to, int steps = 4) { pointer.drag(from, to, steps); }
    // Opens the main menu from the toolbar; its items are in the log after this.
    void open_menu() {
        click("toolbar.menu");
        frame();
        ASSERT_TRUE(drawn("menu.new")) << "the main menu did not open";
    }
    // The name of the tooltip window when one shows.
    static bool tooltip_shown() {
        for (ImGuiWindow* w : GImGui->Windows) {
            if (w->Active && (w->Flags & ImGuiWindowFlags_Tooltip)) return true;
        }
        return false;
    }

    // A small document of the kind with three nodes, unmodified.
    void give_document(DiagramKind kind = DiagramKind::Flow) {
        app.doc = Doc{};
        app.doc.kind = kind;
        for (int i = 0; i < 3; ++i) command_test::node(app.doc, 100.0f * static_cast<float>(i), 0.0f);
        app.start_page = false;
        app.modified = false;
    }

    app_test::LangScope english{1};
    dialog_test::FileDialogsScope dialogs;
    command_test::ClipboardScope clipboard;
    testing::HeadlessUi ui{ImVec2(1360.0f, 840.0f)};
    AppState app;
    ControlLog log;
    RegionLayout layout{};
    testing::HeadlessPointer pointer{[this] { frame(); }};
};

}  // namespace corv::controls_test
