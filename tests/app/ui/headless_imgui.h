#pragma once
// A toolkit frame without a window or GL: painting tests look at the draw
// list it leaves behind.

#include <gtest/gtest.h>
#include <imgui.h>

namespace corv::testing {

class HeadlessFrame : public ::testing::Test {
protected:
    void SetUp() override {
        ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = ImVec2(800, 600);
        io.IniFilename = nullptr;
        io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
        unsigned char* pixels = nullptr;
        int w = 0, h = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(800, 600));
        ImGui::Begin("canvas", nullptr,
                     ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground);
        list = ImGui::GetWindowDrawList();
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
