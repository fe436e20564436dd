#pragma once
// What the canvas benchmarks share: grid documents of every shape with one
// connector per node (every third one orthogonal, every third curved, every
// tenth labelled, every seventh dashed), and a toolkit context without a
// window or GL (font atlas built, glyph textures that keep nothing, so that
// canvas text takes the glyph-cache path) that runs canvas frames over a
// 1280 × 800 canvas.

#include <imgui.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "app/app_state.h"
#include "app/ui/canvas/canvas.h"
#include "app/ui/glyph_cache.h"
#include "model/colors.h"
#include "model/doc_ops.h"

namespace corv::bench {

inline constexpr float WIDTH = 1280.0f, HEIGHT = 800.0f;
inline constexpr float STEP_X = 220.0f, STEP_Y = 140.0f;  // grid spacing of the nodes

inline int grid_columns(int count) { return static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count)))); }

// `outlier` adds one node far out at (1e8, 1e8).
inline Doc grid_doc(int count, bool dashed = true, bool outlier = false) {
    Doc d;
    d.kind = DiagramKind::Flow;
    const int cols = grid_columns(count);
    const Style style = default_style();
    d.nodes.reserve(static_cast<std::size_t>(count) + 1);
    for (int i = 0; i < count; ++i)
        add_node(d, static_cast<Shape>(i % SHAPE_COUNT), static_cast<float>(i % cols) * STEP_X,
                 static_cast<float>(i / cols) * STEP_Y, "Element " + std::to_string(i), style);
    for (int i = 0; i < count; ++i) {
        const int next = (i % cols + 1 < cols) ? i + 1 : i + cols;
        Edge e;
        e.id = d.next_id++;
        e.from = d.nodes[static_cast<std::size_t>(i)].id;
        e.to = d.nodes[static_cast<std::size_t>(next % count)].id;
        e.style.color = DEFAULT_STROKE;
        e.style.width = 1.5f;
        e.style.arrow_end = true;
        e.style.font_size = 12.0f;
        e.style.dashed = dashed && i % 7 == 0;
        e.style.routing = static_cast<Routing>(i % 3);
        if (i % 10 == 0) e.label = "ja";
        d.edges.push_back(e);
    }
    if (outlier) add_node(d, Shape::Rect, 1e8f, 1e8f, "far", style);
    return d;
}

class HeadlessCanvas {
public:
    HeadlessCanvas() {
        ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = ImVec2(WIDTH, HEIGHT);
        io.DeltaTime = 1.0f / 60.0f;
        io.IniFilename = nullptr;
        io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
        unsigned char* pixels = nullptr;
        int w = 0, h = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
        diagram_glyphs().set_texture_hooks(
            {[](int, int) { return reinterpret_cast<ImTextureID>(std::intptr_t{1}); },
             [](ImTextureID, int, int, const std::uint8_t*) {}, [](ImTextureID) {}});
    }
    ~HeadlessCanvas() { ImGui::DestroyContext(); }
    HeadlessCanvas(const HeadlessCanvas&) = delete;
    HeadlessCanvas& operator=(const HeadlessCanvas&) = delete;

    // One frame with the pointer at `mouse` (none: where it was) and the
    // left button as given.
    void frame(AppState& app, std::optional<ImVec2> mouse = std::nullopt, bool down = false) {
        ImGuiIO& io = ImGui::GetIO();
        if (mouse) io.MousePos = *mouse;
        io.MouseDown[0] = down;
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(WIDTH, HEIGHT));
        ImGui::Begin("##central", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoScrollWithMouse);
        canvas_ui(app, Rect{{0, 0}, {WIDTH, HEIGHT}});
        ImGui::End();
        ImGui::Render();
        diagram_glyphs().upload();
    }
};

// Just off the canvas centre, where the grid documents show a node.
inline ImVec2 near_centre(float dx = 0.0f) { return {WIDTH * 0.5f + 3.0f + dx, HEIGHT * 0.5f + 5.0f}; }

}  // namespace corv::bench
