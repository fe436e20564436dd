#pragma once
// A toolkit context without a window or a renderer: the real font atlas and
// style, a display size, and frames run by hand.

#include <imgui.h>
#include <imgui_internal.h>

#include "app/ui/ui_fonts.h"
#include "app/ui/ui_style.h"

namespace corv::testing {

class HeadlessUi {
public:
    explicit HeadlessUi(ImVec2 display = ImVec2(1360.0f, 840.0f), float pixels_per_point = 1.0f) {
        ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.DisplaySize = display;
        io.DeltaTime = 1.0f / 60.0f;
        build_ui_fonts(*io.Fonts, pixels_per_point);
        unsigned char* pixels = nullptr;
        int width = 0, height = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
        apply_ui_style(ImGui::GetStyle());
    }
    ~HeadlessUi() { ImGui::DestroyContext(); }
    HeadlessUi(const HeadlessUi&) = delete;
    HeadlessUi& operator=(const HeadlessUi&) = delete;

    // Runs one frame around `body`.
    template <class F>
    auto frame(F&& body) {
        ImGui::NewFrame();
        if constexpr (std::is_void_v<decltype(body())>) {
            body();
            ImGui::Render();
        } else {
            auto result = body();
            ImGui::Render();
            return result;
        }
    }

    static void set_mouse(ImVec2 pos, bool down) {
        ImGuiIO& io = ImGui::GetIO();
        io.MousePos = pos;
        io.MouseDown[0] = down;
    }

    // The toolkit window of that name, when it was drawn in the last frame.
    static ImGuiWindow* drawn_window(const char* name) {
        ImGuiWindow* window = ImGui::FindWindowByName(name);
        return window && window->Active ? window : nullptr;
    }

    // The colour of a window's background: the first thing its draw list holds.
    static ImU32 background_of(const char* name) {
        ImGuiWindow* window = ImGui::FindWindowByName(name);
        if (!window || window->DrawList->VtxBuffer.Size == 0) return 0;
        return window->DrawList->VtxBuffer[0].col;
    }
};

}  // namespace corv::testing
