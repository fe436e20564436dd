// One canvas frame without a window or GL: a toolkit context with its font
// atlas built, NewFrame, canvas_ui over a 1280 × 800 canvas, Render. Grid
// documents of every shape with one connector per node (every third one
// orthogonal, every third curved, every tenth labelled, every seventh
// dashed), fitted or at zoom 1, the pointer over the canvas; one node with
// a long text at zoom 1, the pointer moving. (The memory of the undo
// history is measured by the undo benchmark.)

#include <benchmark/benchmark.h>
#include <imgui.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "bench/headless_canvas.h"

namespace corv {
namespace {

using bench::grid_doc;
using bench::HEIGHT;
using bench::WIDTH;

struct Headless : bench::HeadlessCanvas {
    void frame(AppState& app, float dx = 0.0f) { HeadlessCanvas::frame(app, bench::near_centre(dx)); }
};

AppState app_with(int count, bool fitted) {
    AppState app;
    app.start_page = false;
    app.doc = grid_doc(count);
    if (!fitted) {
        app.view.fit_request = false;
        app.view.keep_fitted = false;
        app.view.zoom = 1.0f;
        app.view.pan = {-1000.0f, -800.0f};
        app.view.canvas_rect = {{0, 0}, {WIDTH, HEIGHT}};
    }
    return app;
}


void frame_bench(benchmark::State& state, bool fitted) {
    Headless h;
    AppState app = app_with(static_cast<int>(state.range(0)), fitted);
    h.frame(app);  // builds the scene and fits
    for (auto _ : state) h.frame(app);
    state.counters["vertices"] = static_cast<double>(ImGui::GetDrawData()->TotalVtxCount);
    state.counters["zoom"] = app.view.zoom;
}

void BM_CanvasFrameFitted(benchmark::State& state) { frame_bench(state, true); }
void BM_CanvasFrameZoom1(benchmark::State& state) { frame_bench(state, false); }

// A frame after a document change (one node moved): the scene is brought up
// to date, reusing what did not change.
void BM_CanvasFrameAfterMove(benchmark::State& state) {
    Headless h;
    AppState app = app_with(static_cast<int>(state.range(0)), true);
    h.frame(app);
    float dx = 1.0f;
    for (auto _ : state) {
        app.doc.nodes[5].x += dx;
        dx = -dx;
        h.frame(app);
    }
}

// One 140-wide node holding `bytes` of words, seen at zoom 1 from its middle;
// the pointer moves one point per frame.
void BM_CanvasFrameLongText(benchmark::State& state) {
    Headless h;
    AppState app;
    app.start_page = false;
    std::string text;
    const auto bytes = static_cast<std::size_t>(state.range(0));
    for (int i = 0; text.size() < bytes; ++i) text += (i % 9 == 0 ? "Donaudampfschiff " : "und ") + std::to_string(i) + " ";
    text.resize(bytes);
    add_node(app.doc, Shape::Rect, 0.0f, 0.0f, text, default_style());
    app.view.fit_request = false;
    app.view.keep_fitted = false;
    app.view.zoom = 1.0f;
    app.view.pan = {WIDTH * 0.5f, HEIGHT * 0.5f};
    app.view.canvas_rect = {{0, 0}, {WIDTH, HEIGHT}};
    const auto start = std::chrono::steady_clock::now();
    h.frame(app);
    state.counters["first_ms"] =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    float dx = 1.0f;
    for (auto _ : state) {
        h.frame(app, dx);
        dx = -dx;
    }
    state.counters["vertices"] = static_cast<double>(ImGui::GetDrawData()->TotalVtxCount);
}



BENCHMARK(BM_CanvasFrameFitted)->Arg(10000)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CanvasFrameZoom1)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CanvasFrameAfterMove)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CanvasFrameLongText)->Arg(1000000)->Arg(10 << 20)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace corv

BENCHMARK_MAIN();
