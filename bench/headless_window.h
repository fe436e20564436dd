#pragma once
// The whole window without a window or GL: a toolkit context of the window's
// size with the interface fonts and style, and glyph textures that keep
// nothing, so that frames of the window (frame_ui) or of its regions can be
// run and measured.

#include <imgui.h>

#include <cstdint>

#include "app/app_state.h"
#include "app/frame_ui.h"
#include "app/ui/canvas/canvas_picture.h"
#include "app/ui/glyph_cache.h"
#include "app/ui/ui_fonts.h"
#include "app/ui/ui_style.h"

namespace corv::bench {

inline constexpr float WINDOW_WIDTH = 1360.0f, WINDOW_HEIGHT = 840.0f;

class HeadlessWindow {
public:
    HeadlessWindow() {
        ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = ImVec2(WINDOW_WIDTH, WINDOW_HEIGHT);
        io.DeltaTime = 1.0f / 60.0f;
        io.IniFilename = nullptr;
        io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
        build_ui_fonts(*io.Fonts, 1.0f);
        unsigned char* pixels = nullptr;
        int w = 0, h = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
        apply_ui_style(ImGui::GetStyle());
        diagram_glyphs().set_texture_hooks(
            {[](int, int) { return reinterpret_cast<ImTextureID>(std::intptr_t{1}); },
             [](ImTextureID, int, int, const std::uint8_t*) {}, [](ImTextureID) {}});
    }
    ~HeadlessWindow() { ImGui::DestroyContext(); }
    HeadlessWindow(const HeadlessWindow&) = delete;
    HeadlessWindow& operator=(const HeadlessWindow&) = delete;

    // One frame of the whole window, with what the window does after it.
    void frame(AppState& app) {
        ImGui::NewFrame();
        frame_ui(app);
        ImGui::Render();
        diagram_glyphs().upload();
        render_canvas_picture();
    }

    // Starts a fixed, undecorated region window; the caller ends it.
    static void region(const char* id, ImVec2 pos, ImVec2 size) {
        ImGui::SetNextWindowPos(pos);
        ImGui::SetNextWindowSize(size);
        ImGui::Begin(id, nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
    }
};

}  // namespace corv::bench
