/*
 * Lets a test act on the canvas as a user would. The helpers only change the stored pointer,
 * buttons and modifiers, and frame() copies these to the toolkit, draws the canvas and ends the
 * frame. Pointer, buttons and modifiers hold until a test changes them, whereas keys are cleared
 * after every frame. Derived fixtures that override SetUp have to call this one first, since no
 * frame can run without the context it creates.
 */
#pragma once
// Canvas frames driven by synthetic pointer and key input: a toolkit
// context without a window, the canvas over the whole 800 x 600 display at
// zoom 1 with no pan (screen points equal document units), snapping off.

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <cfloat>
#include <functional>
#include <optional>
#include <string>

#include "app/app_state.h"
#include "app/ui/canvas/canvas.h"
#include "model/doc_ops.h"
#include "model/ui_lang.h"
#include "tests/app/command_test_support.h"
#include "tests/app/ui/headless_imgui.h"

namespace corv::testing {

// Has to match the display size in SetUp and the window size in frame(), or pointer positions
// would no longer equal document units.
inline constexpr Rect CANVAS_AREA{{0, 0}, {800, 600}};

struct Mods {
    bool shift = false, ctrl = false, alt = false;
};

class CanvasInput : public ::testing::Test {
protected:
    void SetUp() override {
        create_headless_context(ImVec2(800, 600));
        ImGuiIO& io = ImGui::GetIO();
        // A fixed step makes all timing repeatable. A click takes two frames, so the second press
        // of a double click comes 1/30 s after the first, well within the toolkit's default limit
        // of 0.3 s.
        io.DeltaTime = 1.0f / 60.0f;
        const std::pair<ImGuiKey, int> keys[] = {
            {ImGuiKey_Tab, GLFW_KEY_TAB},         {ImGuiKey_LeftArrow, GLFW_KEY_LEFT},
            {ImGuiKey_RightArrow, GLFW_KEY_RIGHT}, {ImGuiKey_UpArrow, GLFW_KEY_UP},
            {ImGuiKey_DownArrow, GLFW_KEY_DOWN},   {ImGuiKey_Home, GLFW_KEY_HOME},
            {ImGuiKey_End, GLFW_KEY_END},          {ImGuiKey_Delete, GLFW_KEY_DELETE},
            {ImGuiKey_Backspace, GLFW_KEY_BACKSPACE}, {ImGuiKey_Enter, GLFW_KEY_ENTER},
            {ImGuiKey_Escape, GLFW_KEY_ESCAPE},    {ImGuiKey_KeyPadEnter, GLFW_KEY_KP_ENTER},
            {ImGuiKey_Space, GLFW_KEY_SPACE},      {ImGuiKey_A, GLFW_KEY_A},
            {ImGuiKey_C, GLFW_KEY_C},              {ImGuiKey_V, GLFW_KEY_V},
            {ImGuiKey_X, GLFW_KEY_X},              {ImGuiKey_Y, GLFW_KEY_Y},
            {ImGuiKey_Z, GLFW_KEY_Z}};
        // The toolkit looks its own keys up through this table, while key() sets KeysDown by GLFW
        // code. A key missing here would have no effect when asked for by its toolkit name.
        for (auto [k, code] : keys) io.KeyMap[k] = code;
        app.start_page = false;
        app.settings.snap = false;
        app.view.canvas_rect = CANVAS_AREA;
        // A pending or lasting fit would change zoom and pan, and the points used in tests would
        // miss their targets.
        app.view.fit_request = app.view.keep_fitted = false;
        UI_LANG.store(1);
        // The toolkit knows which window is under the pointer from the second frame on.
        frame();
        frame();
    }
    void TearDown() override { ImGui::DestroyContext(); }

    // One frame; `extra` runs inside it after the canvas (another window, say).
    void frame(const std::function<void()>& extra = {}) {
        ImGuiIO& io = ImGui::GetIO();
        // -FLT_MAX is the toolkit's sign for no pointer at all, used until a test first moves the
        // mouse.
        io.MousePos = mouse ? ImVec2(mouse->x, mouse->y) : ImVec2(-FLT_MAX, -FLT_MAX);
        for (int b = 0; b < 3; ++b) io.MouseDown[b] = buttons[b];
        io.KeyShift = mods.shift;
        io.KeyCtrl = mods.ctrl;
        io.KeyAlt = mods.alt;
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(800, 600));
        ImGui::Begin("##central", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoScrollWithMouse);
        canvas_ui(app, CANVAS_AREA);
        ImGui::End();
        if (other_windows) other_windows();
        if (extra) extra();
        ImGui::Render();
        // Keys last a single frame, unlike mouse buttons, which stay down until release().
        for (bool& k : io.KeysDown) k = false;
    }

    void move(Vec2 p) {
        mouse = p;
        frame();
    }
    void press(Vec2 p, int button = 0) {
        mouse = p;
        buttons[button] = true;
        frame();
    }
    void release(int button = 0) {
        buttons[button] = false;
        frame();
    }
    void click(Vec2 p, int button = 0) {
        press(p, button);
        release(button);
    }
    void double_click(Vec2 p) {
        click(p);
        click(p);
    }
    // Press at `from`, move in a few steps to `to`, release.
    void drag(Vec2 from, Vec2 to, int button = 0) {
        press(from, button);
        drag_to(to);
        release(button);
    }
    // Needs a pointer position from an earlier press or move, because it dereferences mouse. A
    // drag from x 0 to 100 passes 25, 50 and 75 before ending at 100.
    void drag_to(Vec2 to) {
        // Copied first, because each move below overwrites mouse.
        const Vec2 from = *mouse;
        for (int i = 1; i <= 4; ++i) move(from + (to - from) * (static_cast<float>(i) / 4.0f));
    }
    void key(int code) {
        ImGui::GetIO().KeysDown[code] = true;
        frame();
        // The second frame sees the key up again, so a repeated call with the same code counts as
        // a new press.
        frame();
    }
    void type(const std::string& utf8) {
        // The characters wait in the toolkit's input queue until the next frame takes them.
        ImGui::GetIO().AddInputCharactersUTF8(utf8.c_str());
        frame();
    }

    Id add(Shape shape, float x, float y, float w = 100, float h = 50, Role role = Role::Normal,
           std::string text = "n") {
        return command_test::node(app.doc, x, y, std::move(text), shape, w, h, role);
    }
    const Node& node(Id id) const { return command_test::node_of(app.doc, id); }

    AppState app;
    std::optional<Vec2> mouse;
    bool buttons[3] = {false, false, false};
    Mods mods;
    std::function<void()> other_windows;  // drawn after the canvas in every frame
};

}  // namespace corv::testing
