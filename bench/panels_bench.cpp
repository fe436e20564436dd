// The window's controls without a window or GL: a toolkit context with the
// interface fonts, frames of the toolbar, the open main menu with its recent
// submenu, the shape library and the status bar (the canvas left out), and
// frames of the start page with ten recent files and the five samples.

#include <benchmark/benchmark.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <string>

#include "app/app_state.h"
#include "app/ui/glyph_cache.h"
#include "app/ui/panels/main_menu.h"
#include "app/ui/panels/shape_library.h"
#include "app/ui/panels/start_page.h"
#include "app/ui/panels/status_bar.h"
#include "app/ui/panels/toolbar.h"
#include "bench/headless_window.h"
#include "model/doc_ops.h"
#include "templates/template_gallery.h"

namespace corv {
namespace {

using Headless = bench::HeadlessWindow;
constexpr float WIDTH = bench::WINDOW_WIDTH, HEIGHT = bench::WINDOW_HEIGHT;

AppState editing_app() {
    AppState app;
    app.start_page = false;
    Doc& d = app.doc;
    d.kind = DiagramKind::Flow;
    const Style style = default_style();
    for (int i = 0; i < 200; ++i) add_node(d, Shape::Rect, static_cast<float>(i % 20) * 200.0f,
                                           static_cast<float>(i / 20) * 120.0f, "Step", style);
    app.selection = {d.nodes[0].id};
    app.status = "Saved: /home/user/plans/quarterly plan.corv";
    for (int i = 0; i < 10; ++i) app.settings.recent.push_back("/home/user/plans/plan " + std::to_string(i) + ".corv");
    return app;
}

void BM_ToolbarLibraryMenusStatusBar(benchmark::State& state) {
    Headless ui;
    AppState app = editing_app();
    app.view.canvas_rect = {{206, 44}, {1070, 805}};
    bool first = true;
    for (auto _ : state) {
        ImGuiIO& io = ImGui::GetIO();
        // The pointer rests on the open recent submenu's entry.
        io.MousePos = ImVec2(60.0f, 125.0f);
        ImGui::NewFrame();
        Headless::region("##top_bar", ImVec2(0, 0), ImVec2(WIDTH, 44));
        ImGui::SetCursorScreenPos(ImVec2(10, 7));
        if (first) ImGui::OpenPopup(MAIN_MENU_POPUP);
        toolbar(app);
        ImGui::End();
        Headless::region("##bottom_bar", ImVec2(0, HEIGHT - 35), ImVec2(WIDTH, 35));
        ImGui::SetCursorScreenPos(ImVec2(10, HEIGHT - 32));
        status_bar(app);
        ImGui::End();
        Headless::region("##left_panel", ImVec2(0, 44), ImVec2(206, HEIGHT - 79));
        ImGui::SetCursorScreenPos(ImVec2(10, 52));
        ImGui::BeginChild("body", ImVec2(186, HEIGHT - 95));
        shape_library(app);
        ImGui::EndChild();
        ImGui::End();
        ImGui::Render();
        first = false;
        benchmark::DoNotOptimize(ImGui::GetDrawData());
    }
    // The menu and its submenu are among the windows drawn.
    state.counters["windows"] = static_cast<double>(GImGui->WindowsActiveCount);
    state.counters["vertices"] = static_cast<double>(ImGui::GetDrawData()->TotalVtxCount);
}
BENCHMARK(BM_ToolbarLibraryMenusStatusBar)->Unit(benchmark::kMicrosecond);

// The same frame with nothing drawn in the regions: the toolkit's own cost.
void BM_EmptyRegions(benchmark::State& state) {
    Headless ui;
    for (auto _ : state) {
        ImGui::NewFrame();
        Headless::region("##top_bar", ImVec2(0, 0), ImVec2(WIDTH, 44));
        ImGui::End();
        Headless::region("##bottom_bar", ImVec2(0, HEIGHT - 35), ImVec2(WIDTH, 35));
        ImGui::End();
        Headless::region("##left_panel", ImVec2(0, 44), ImVec2(206, HEIGHT - 79));
        ImGui::End();
        ImGui::Render();
        benchmark::DoNotOptimize(ImGui::GetDrawData());
    }
}
BENCHMARK(BM_EmptyRegions)->Unit(benchmark::kMicrosecond);

void BM_StartPage(benchmark::State& state) {
    Headless ui;
    AppState app;
    build_template_gallery(app);
    for (int i = 0; i < 10; ++i) app.settings.recent.push_back("/home/user/plans/plan " + std::to_string(i) + ".corv");
    // A document behind the page: the way back is drawn too.
    add_node(app.doc, Shape::Rect, 0, 0, "x", default_style());
    for (auto _ : state) {
        ImGui::GetIO().MousePos = ImVec2(300.0f, 300.0f);
        ImGui::NewFrame();
        Headless::region("##central", ImVec2(0, 44), ImVec2(WIDTH, HEIGHT - 79));
        ImGui::BeginChild("start_page", ImVec2(WIDTH, HEIGHT - 79));
        start_page_body(app);
        ImGui::EndChild();
        ImGui::End();
        ImGui::Render();
        diagram_glyphs().upload();
        benchmark::DoNotOptimize(ImGui::GetDrawData());
    }
}
BENCHMARK(BM_StartPage)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace corv

BENCHMARK_MAIN();
