// The properties panel on large selections: what one frame of the panel
// adds with 10,000 nodes selected (against the same frame without it), and
// Shift-applying a connector's look to 100,000 connectors as one step.

#include <benchmark/benchmark.h>

#include <charconv>
#include <string>
#include <vector>

#include <imgui.h>

#include "app/app_state.h"
#include "app/ui/panels/align_tools.h"
#include "app/ui/panels/connection_editor.h"
#include "app/ui/panels/properties_panel.h"
#include "app/ui/ui_fonts.h"
#include "app/ui/ui_style.h"
#include "app/undo.h"
#include "model/doc_ops.h"

namespace corv {
namespace {

constexpr int SELECTED = 10'000;

std::string numbered(const char* prefix, int i) {
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, i).ptr;
    return std::string(prefix) + std::string(digits, end);
}
constexpr int CONNECTORS = 100'000;

// A toolkit context with the interface fonts, without a window.
struct Toolkit {
    Toolkit() {
        ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.DisplaySize = ImVec2(1360.0f, 840.0f);
        io.DeltaTime = 1.0f / 60.0f;
        build_ui_fonts(*io.Fonts, 1.0f);
        unsigned char* pixels = nullptr;
        int w = 0, h = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
        apply_ui_style(ImGui::GetStyle());
    }
    ~Toolkit() { ImGui::DestroyContext(); }
};

// `nodes` nodes on a grid, the first `selected` of them selected.
AppState grid_app(int nodes, int selected) {
    AppState app;
    app.doc.auto_layout = false;
    const Style style = default_style();
    for (int i = 0; i < nodes; ++i)
        add_node(app.doc, Shape::Rect, static_cast<float>(i % 100) * 200.0f, static_cast<float>(i / 100) * 120.0f,
                 numbered("Element ", i), style);
    for (int i = 0; i < selected; ++i) app.selection.push_back(app.doc.nodes[static_cast<std::size_t>(i)].id);
    return app;
}

void panel_frame(AppState& app, bool with_panel) {
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(1070.0f, 44.0f));
    ImGui::SetNextWindowSize(ImVec2(290.0f, 760.0f));
    ImGui::Begin("##right_panel", nullptr, ImGuiWindowFlags_NoDecoration);
    if (with_panel) properties_panel(app);
    ImGui::End();
    ImGui::Render();
}

// Arg 0: the frame without the panel; 1: with it. The difference is what
// the panel adds.
void BM_PanelFrameTenThousandSelected(benchmark::State& state) {
    Toolkit toolkit;
    const bool with_panel = state.range(0) != 0;
    const int nodes = static_cast<int>(state.range(1));
    AppState app = grid_app(nodes, SELECTED);
    for (auto _ : state) panel_frame(app, with_panel);
    if (!app.undo.empty()) state.SkipWithError("showing the panel recorded a step");
}
BENCHMARK(BM_PanelFrameTenThousandSelected)
    ->ArgsProduct({{0, 1}, {SELECTED, 100'000}})
    ->Unit(benchmark::kMicrosecond);

// Alternates two looks, so every run changes all connectors; includes the
// snapshot, the comparison and the undo step.
void BM_ShiftApplyEdgeStyleToAll(benchmark::State& state) {
    AppState app;
    for (int i = 0; i < CONNECTORS; ++i) {
        Edge e;
        e.id = app.doc.next_id++;
        e.from = 1;
        e.to = 2;
        e.label = i % 10 == 0 ? numbered("Label ", i) : std::string();
        e.style.width = 1.5f;
        e.style.font_size = 12.0f;
        app.doc.edges.push_back(e);
    }
    EdgeStyle looks[2] = {app.doc.edges[0].style, app.doc.edges[0].style};
    looks[0].color = parse_hex_color("#e53935");
    looks[1].color = parse_hex_color("#1e88e5");
    looks[1].width = 3.0f;
    std::size_t k = 0;
    const Id selected = app.doc.edges[0].id;
    for (auto _ : state) {
        const std::size_t before = app.undo.size();
        apply_edge_style(app, selected, looks[k++ % 2], true);
        if (app.undo.size() != before + 1 && app.undo.size() != UNDO_LIMIT)
            state.SkipWithError("not one step");
    }
}
BENCHMARK(BM_ShiftApplyEdgeStyleToAll)->Unit(benchmark::kMillisecond);

// One click of an align tool on 10,000 selected nodes.
void BM_AlignTenThousand(benchmark::State& state) {
    AppState app = grid_app(SELECTED, SELECTED);
    std::size_t k = 0;
    const AlignTool tools[2] = {AlignTool::Left, AlignTool::DistributeHorizontally};
    for (auto _ : state) run_align_tool(app, tools[k++ % 2]);
}
BENCHMARK(BM_AlignTenThousand)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace corv

BENCHMARK_MAIN();
