// Pointer gestures and typing in headless canvas frames on a document of
// 100,000 nodes and 100,000 connectors (a grid, one connector per node):
// dragging one node and 1,000 selected nodes at zoom 1, a rubber band over
// the whole fitted drawing (its motion and its release), and typing one
// character into the inline editor. Frames keep the canvas drawing as a
// picture, as the window's do.

#include <benchmark/benchmark.h>
#include <imgui.h>

#include <cmath>
#include <string>

#include "app/app_state.h"
#include "app/text_edit_ops.h"
#include "app/ui/canvas/canvas.h"
#include "bench/headless_canvas.h"
#include "bench/headless_pictures.h"
#include "model/doc_ops.h"

namespace corv {
namespace {

using bench::HEIGHT;
using bench::WIDTH;
constexpr int COUNT = 100000;
constexpr int BACKSPACE = 259;

Doc grid_doc(int count) { return bench::grid_doc(count, false); }

struct Headless : bench::HeadlessCanvas {
    Headless() { ImGui::GetIO().KeyMap[ImGuiKey_Backspace] = BACKSPACE; }
    void frame(AppState& app, ImVec2 mouse, bool down) {
        HeadlessCanvas::frame(app, mouse, down);
        render_canvas_picture();
        ImGui::GetIO().KeysDown[BACKSPACE] = false;
    }
    bench::HeadlessPictures pictures;
};

// Zoom 1 with node 0 ("Element 0", box 0..140 × 0..64) at (200, 200) on the screen.
AppState zoom1_app() {
    AppState app;
    app.start_page = false;
    app.settings.snap = false;
    app.doc = grid_doc(COUNT);
    app.view.fit_request = app.view.keep_fitted = false;
    app.view.zoom = 1.0f;
    app.view.pan = {200.0f, 200.0f};
    app.view.canvas_rect = {{0, 0}, {WIDTH, HEIGHT}};
    return app;
}

// Presses on node 0 and moves until the move runs; then each iteration is
// one frame that moves the dragged nodes.
void drag_bench(benchmark::State& state, AppState& app) {
    Headless h;
    const ImVec2 grab(260.0f, 230.0f);
    h.frame(app, grab, false);
    h.frame(app, grab, false);
    h.frame(app, grab, true);
    h.frame(app, ImVec2(grab.x + 20.0f, grab.y), true);
    if (!std::holds_alternative<drag::Move>(app.drag)) state.SkipWithError("no move started");
    float dx = 21.0f;
    for (auto _ : state) {
        dx = dx > 60.0f ? 21.0f : dx + 1.0f;
        h.frame(app, ImVec2(grab.x + dx, grab.y + 0.5f * dx), true);
    }
    state.counters["moved"] = static_cast<double>(std::get<drag::Move>(app.drag).items.size());
}

void BM_DragOneNode(benchmark::State& state) {
    AppState app = zoom1_app();
    drag_bench(state, app);
}

void BM_DragThousandSelectedNodes(benchmark::State& state) {
    AppState app = zoom1_app();
    // Spread over the whole list: every chunk of nodes holds selected ones.
    for (std::size_t i = 0; i < app.doc.nodes.size() && app.selection.size() < 1000; i += 100)
        app.selection.push_back(app.doc.nodes[i].id);
    drag_bench(state, app);
}

AppState fitted_app(Headless& h) {
    AppState app;
    app.start_page = false;
    app.doc = grid_doc(COUNT);
    h.frame(app, ImVec2(10, 10), false);  // fits
    h.frame(app, ImVec2(10, 10), false);
    return app;
}

// Each iteration: one frame of a rubber band from the top-left corner
// across the whole fitted drawing.
void BM_RubberBandMotionFitted(benchmark::State& state) {
    Headless h;
    AppState app = fitted_app(h);
    h.frame(app, ImVec2(10, 10), true);
    h.frame(app, ImVec2(40, 40), true);
    if (!std::holds_alternative<drag::RubberBand>(app.drag)) state.SkipWithError("no rubber band");
    float d = 0.0f;
    for (auto _ : state) {
        d = d > 20.0f ? 0.0f : d + 1.0f;
        h.frame(app, ImVec2(WIDTH - 10.0f - d, HEIGHT - 10.0f - d), true);
    }
    state.counters["zoom"] = app.view.zoom;
}

// Each iteration: the frame in which the band over everything is released
// and every node becomes selected.
void BM_RubberBandReleaseFitted(benchmark::State& state) {
    Headless h;
    AppState app = fitted_app(h);
    for (auto _ : state) {
        state.PauseTiming();
        app.selection.clear();
        h.frame(app, ImVec2(10, 10), true);
        h.frame(app, ImVec2(40, 40), true);
        h.frame(app, ImVec2(WIDTH - 10.0f, HEIGHT - 10.0f), true);
        state.ResumeTiming();
        h.frame(app, ImVec2(WIDTH - 10.0f, HEIGHT - 10.0f), false);
    }
    state.counters["selected"] = static_cast<double>(app.selection.size());
}

// Each iteration: the frame that takes one typed character into the edited
// node (the document, its grown box and the scene follow); a Backspace
// frame outside the timing keeps the text short.
void BM_TypeOneCharacter(benchmark::State& state) {
    Headless h;
    AppState app = zoom1_app();
    const ImVec2 away(900.0f, 700.0f);
    h.frame(app, away, false);
    start_text_edit(app, EditTarget::Node, app.doc.nodes[0].id, std::string("Text"));
    h.frame(app, away, false);
    for (auto _ : state) {
        ImGui::GetIO().AddInputCharacter('x');
        h.frame(app, away, false);
        state.PauseTiming();
        ImGui::GetIO().KeysDown[BACKSPACE] = true;
        h.frame(app, away, false);
        state.ResumeTiming();
    }
    if (!app.text_edit.running() || app.doc.nodes[0].text != "Text") state.SkipWithError("the edit went wrong");
}

BENCHMARK(BM_DragOneNode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DragThousandSelectedNodes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RubberBandMotionFitted)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RubberBandReleaseFitted)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TypeOneCharacter)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace corv

BENCHMARK_MAIN();
