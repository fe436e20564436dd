#pragma once
// Whole frames of the editor as the window shell runs them, headless: the
// raw events through input_hook, what it keeps handed to the toolkit, then
// frame_ui. A key pressed in a frame is up again at the next one.

#include <GLFW/glfw3.h>
#include <imgui.h>

#include <utility>
#include <vector>

#include "app/app_state.h"
#include "app/frame_ui.h"
#include "app/input_hook.h"
#include "platform/raw_input.h"
#include "tests/app/command_test_support.h"
#include "tests/app/headless_ui.h"

namespace corv::testing {

class WindowFrames {
public:
    WindowFrames(HeadlessUi& ui, AppState& app) : ui_(ui), app_(app) {
        ImGuiIO& io = ImGui::GetIO();
        io.KeyMap[ImGuiKey_Escape] = GLFW_KEY_ESCAPE;
        io.KeyMap[ImGuiKey_Enter] = GLFW_KEY_ENTER;
        io.KeyMap[ImGuiKey_KeyPadEnter] = GLFW_KEY_KP_ENTER;
        io.KeyMap[ImGuiKey_Tab] = GLFW_KEY_TAB;
        io.KeyMap[ImGuiKey_Delete] = GLFW_KEY_DELETE;
        io.KeyMap[ImGuiKey_Backspace] = GLFW_KEY_BACKSPACE;
    }

    // One frame with these raw events.
    RegionLayout frame(std::vector<RawEvent> events = {}) {
        ImGuiIO& io = ImGui::GetIO();
        for (const int key : down_) io.KeysDown[key] = false;
        down_.clear();
        io.KeyCtrl = io.KeyShift = false;
        RawInput input{std::move(events), {}};
        input_hook(app_, input);
        for (const RawEvent& event : input.events) {
            if (const auto* k = std::get_if<raw::Key>(&event); k && k->action != GLFW_RELEASE) {
                io.KeysDown[k->key] = true;
                io.KeyCtrl = (k->mods & GLFW_MOD_CONTROL) != 0;
                io.KeyShift = (k->mods & GLFW_MOD_SHIFT) != 0;
                down_.push_back(k->key);
            } else if (const auto* t = std::get_if<raw::Text>(&event)) {
                io.AddInputCharacter(t->codepoint);
            }
        }
        return ui_.frame([&] { return frame_ui(app_); });
    }

    // The pointer moved to `p` with the buttons as given, then a frame.
    RegionLayout pointer(ImVec2 p, bool left_down = false, bool right_down = false) {
        ImGuiIO& io = ImGui::GetIO();
        io.MousePos = p;
        io.MouseDown[ImGuiMouseButton_Left] = left_down;
        io.MouseDown[ImGuiMouseButton_Right] = right_down;
        return frame();
    }
    // Hover, press and release at `p`, a frame each.
    void click(ImVec2 p, bool right = false) {
        pointer(p);
        pointer(p, !right, right);
        pointer(p);
    }

private:
    HeadlessUi& ui_;
    AppState& app_;
    std::vector<int> down_;
};

// The canvas shown with a flowchart of two connected nodes, the first one
// selected; its id.
inline Id selected_pair_on_canvas(AppState& app) {
    app.start_page = false;
    app.doc.kind = DiagramKind::Flow;
    app.doc.auto_layout = false;
    const Id a = command_test::node(app.doc, 0, 0, "a");
    command_test::edge(app.doc, a, command_test::node(app.doc, 200, 0, "b"));
    app.selection = {a};
    return a;
}

}  // namespace corv::testing
