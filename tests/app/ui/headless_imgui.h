#pragma once
// A toolkit frame without a window or GL: painting tests look at the draw
// list it leaves behind.

#include <gtest/gtest.h>
#include <imgui.h>

namespace corv::testing {

// A toolkit context of this display size with its font atlas built.
inline void create_headless_context(ImVec2 display) {
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = display;
    io.IniFilename = nullptr;
    io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
}

// A borderless window over the whole display; its draw list.
inline ImDrawList* begin_full_window(const char* name) {
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(display);
    ImGui::Begin(name, nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground);
    return ImGui::GetWindowDrawList();
}

class HeadlessFrame : public ::testing::Test {
protected:
    void SetUp() override {
        create_headless_context(ImVec2(800, 600));
        ImGui::NewFrame();
        list = begin_full_window("canvas");
        list->PushClipRect(ImVec2(0, 0), ImVec2(800, 600), false);
    }
    void TearDown() override {
        list->PopClipRect();
        ImGui::End();
        ImGui::EndFrame();
        ImGui::DestroyContext();
    }
    int vertices() const { return list->VtxBuffer.Size; }
    int indices() const { return list->IdxBuffer.Size; }

    ImDrawList* list = nullptr;
};

}  // namespace corv::testing
