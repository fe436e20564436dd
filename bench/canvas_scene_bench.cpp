// Canvas frames whose cost should follow what is visible rather than the
// document's size: an unchanged frame at zoom 1, the frame after one
// visible node moved, the same with one node far out at (1e8, 1e8), and
// the fitted frame; plus the scene update alone after a move. Grid
// documents of every shape with one connector per node, as in the frame
// benchmark, on a 1280 × 800 canvas without a window or GL. And building a
// scene from scratch, and the edits that add or remove elements in the
// middle, each with the frame after it.

#include <benchmark/benchmark.h>
#include <imgui.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "app/add_elements.h"
#include "app/delete_elements.h"
#include "app/ui/canvas/canvas_scene.h"
#include "app/undo.h"
#include "bench/headless_canvas.h"

namespace corv {
namespace {

using bench::HEIGHT;
using bench::STEP_X;
using bench::STEP_Y;
using bench::WIDTH;

int columns(int count) { return bench::grid_columns(count); }
Doc grid_doc(int count, bool outlier) { return bench::grid_doc(count, true, outlier); }

struct Headless : bench::HeadlessCanvas {
    void frame(AppState& app) { HeadlessCanvas::frame(app, bench::near_centre()); }
};

// Zoom 1 over the document's middle (a few dozen nodes and connectors in
// view), or fitted.
AppState app_with(int count, bool fitted, bool outlier) {
    AppState app;
    app.start_page = false;
    app.doc = grid_doc(count, outlier);
    if (!fitted) {
        const int cols = columns(count);
        const float mid_x = static_cast<float>(cols / 2) * STEP_X, mid_y = static_cast<float>(count / cols / 2) * STEP_Y;
        app.view.fit_request = false;
        app.view.keep_fitted = false;
        app.view.zoom = 1.0f;
        app.view.pan = {WIDTH * 0.5f - mid_x, HEIGHT * 0.5f - mid_y};
        app.view.canvas_rect = {{0, 0}, {WIDTH, HEIGHT}};
    }
    return app;
}

// The node nearest the middle of the view.
std::size_t node_in_view(const AppState& app) {
    const Vec2 c = app.view.to_doc({WIDTH * 0.5f, HEIGHT * 0.5f});
    std::size_t best = 0;
    float best_d = INFINITY;
    for (std::size_t i = 0; i < app.doc.nodes.size(); ++i) {
        const Node& n = app.doc.nodes[i];
        const float d = std::abs(n.x - c.x) + std::abs(n.y - c.y);
        if (d < best_d) {
            best_d = d;
            best = i;
        }
    }
    return best;
}

void unchanged(benchmark::State& state, bool fitted, bool outlier) {
    Headless h;
    AppState app = app_with(static_cast<int>(state.range(0)), fitted, outlier);
    h.frame(app);  // builds the scene and fits
    for (auto _ : state) h.frame(app);
    state.counters["vertices"] = static_cast<double>(ImGui::GetDrawData()->TotalVtxCount);
}

// Each frame after the node in the middle of the view moved by a unit, the
// way a drag moves it.
void after_move(benchmark::State& state, bool outlier, bool fitted = false) {
    Headless h;
    AppState app = app_with(static_cast<int>(state.range(0)), fitted, outlier);
    h.frame(app);
    const std::size_t moved = node_in_view(app);
    float dx = 1.0f;
    for (auto _ : state) {
        app.doc.nodes[moved].x += dx;
        dx = -dx;
        h.frame(app);
    }
}

void BM_SceneZoom1Unchanged(benchmark::State& state) { unchanged(state, false, false); }
void BM_SceneZoom1Outlier(benchmark::State& state) { unchanged(state, false, true); }
void BM_SceneFittedUnchanged(benchmark::State& state) { unchanged(state, true, false); }
void BM_SceneZoom1AfterMove(benchmark::State& state) { after_move(state, false); }
void BM_SceneZoom1AfterMoveOutlier(benchmark::State& state) { after_move(state, true); }
void BM_SceneFittedAfterMove(benchmark::State& state) { after_move(state, false, true); }

// The scene update alone after one node moved, with an undo-style copy of
// the document kept the way the history keeps one.
void BM_SceneUpdateAfterMove(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Doc doc = grid_doc(count, false);
    CanvasScene scene = build_scene(doc);
    const std::size_t moved = static_cast<std::size_t>(count / 2);
    float dx = 1.0f;
    for (auto _ : state) {
        Doc snapshot = doc;
        doc.nodes[moved].x += dx;
        dx = -dx;
        benchmark::DoNotOptimize(update_scene(scene, doc));
    }
}

// A node added at the end: node positions stay, but the ids change, which
// rebuilds the scene reusing what did not change.
void BM_SceneUpdateAfterAddingANode(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Doc doc = grid_doc(count, false);
    CanvasScene scene = build_scene(doc);
    for (auto _ : state) {
        add_node(doc, Shape::Rect, 10.0f, 10.0f, "neu", default_style());
        benchmark::DoNotOptimize(update_scene(scene, doc));
        state.PauseTiming();
        doc.nodes.pop_back();
        update_scene(scene, doc);
        state.ResumeTiming();
    }
}

// A node removed from the middle: every later node shifts, which rebuilds
// the scene reusing what did not change at its position.
void BM_SceneUpdateAfterRemovingANode(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const Doc full = grid_doc(count, false);
    Doc doc = full;
    CanvasScene scene = build_scene(doc);
    for (auto _ : state) {
        doc.nodes.erase(doc.nodes.begin() + count / 2);
        benchmark::DoNotOptimize(update_scene(scene, doc));
        state.PauseTiming();
        doc = full;
        update_scene(scene, doc);
        state.ResumeTiming();
    }
}

// A scene built from scratch, as opening a file builds it.
void BM_BuildScene(benchmark::State& state) {
    const Doc doc = grid_doc(static_cast<int>(state.range(0)), false);
    for (auto _ : state) {
        CanvasScene scene = build_scene(doc);
        benchmark::DoNotOptimize(scene.nodes.size());
        state.PauseTiming();
        { CanvasScene gone = std::move(scene); }
        state.ResumeTiming();
    }
}

// Structural edits with the frame after them, at zoom 1 over the middle of a
// free diagram (automatic layout off): the node nearest the middle of the
// view is the one added beside or deleted. Each iteration times the edit
// (or its undo or redo) and one frame; putting the document back is not
// timed.
enum class Edit { Add, Delete, DeleteHalf };
enum class Step { Do, Undo, Redo };

struct EditBench {
    Headless h;
    AppState app;
    Id anchor = 0;

    EditBench(int count) : app(app_with(count, false, false)) {
        app.doc.kind = DiagramKind::Free;
        app.doc.auto_layout = false;
        h.frame(app);
        anchor = app.doc.nodes[node_in_view(app)].id;
    }
    void edit(Edit e) {
        if (e == Edit::DeleteHalf) {
            app.selection.clear();
            for (std::size_t i = 0; i < app.doc.nodes.size(); i += 2) app.selection.push_back(app.doc.nodes[i].id);
        } else {
            app.selection = {anchor};
        }
        if (e == Edit::Add) add_elements(app, false, 1);
        else delete_selection(app);
    }
};

// `frame` false times the command alone (the frame after it is not timed).
void edit_then_frame(benchmark::State& state, Edit e, Step step, bool frame = true) {
    EditBench b(static_cast<int>(state.range(0)));
    const auto untimed = [&](auto f) {
        state.PauseTiming();
        f();
        b.h.frame(b.app);
        state.ResumeTiming();
    };
    if (step == Step::Redo) {
        b.edit(e);
        b.h.frame(b.app);
        undo_redo(b.app, true);
        b.h.frame(b.app);
    }
    for (auto _ : state) {
        switch (step) {
        case Step::Do: b.edit(e); break;
        case Step::Undo: untimed([&] { b.edit(e); }); undo_redo(b.app, true); break;
        case Step::Redo: undo_redo(b.app, false); break;
        }
        if (frame) {
            b.h.frame(b.app);
        } else {
            state.PauseTiming();
            b.h.frame(b.app);
            state.ResumeTiming();
        }
        switch (step) {
        case Step::Do: untimed([&] { undo_redo(b.app, true); }); break;
        case Step::Undo: break;
        case Step::Redo: untimed([&] { undo_redo(b.app, true); }); break;
        }
    }
    state.counters["nodes"] = static_cast<double>(b.app.doc.nodes.size());
}

void BM_AddOneThenFrame(benchmark::State& s) { edit_then_frame(s, Edit::Add, Step::Do); }
void BM_UndoAddThenFrame(benchmark::State& s) { edit_then_frame(s, Edit::Add, Step::Undo); }
void BM_RedoAddThenFrame(benchmark::State& s) { edit_then_frame(s, Edit::Add, Step::Redo); }
void BM_DeleteOneThenFrame(benchmark::State& s) { edit_then_frame(s, Edit::Delete, Step::Do); }
void BM_UndoDeleteThenFrame(benchmark::State& s) { edit_then_frame(s, Edit::Delete, Step::Undo); }
void BM_RedoDeleteThenFrame(benchmark::State& s) { edit_then_frame(s, Edit::Delete, Step::Redo); }
void BM_AddOneAlone(benchmark::State& s) { edit_then_frame(s, Edit::Add, Step::Do, false); }
void BM_UndoAddAlone(benchmark::State& s) { edit_then_frame(s, Edit::Add, Step::Undo, false); }
void BM_DeleteOneAlone(benchmark::State& s) { edit_then_frame(s, Edit::Delete, Step::Do, false); }
void BM_UndoDeleteAlone(benchmark::State& s) { edit_then_frame(s, Edit::Delete, Step::Undo, false); }
void BM_DeleteHalfThenFrame(benchmark::State& s) { edit_then_frame(s, Edit::DeleteHalf, Step::Do); }
void BM_UndoDeleteHalfThenFrame(benchmark::State& s) { edit_then_frame(s, Edit::DeleteHalf, Step::Undo); }

BENCHMARK(BM_AddOneThenFrame)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoAddThenFrame)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RedoAddThenFrame)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeleteOneThenFrame)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoDeleteThenFrame)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RedoDeleteThenFrame)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddOneAlone)->Arg(100000)->Arg(1000000)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoAddAlone)->Arg(100000)->Arg(1000000)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeleteOneAlone)->Arg(100000)->Arg(1000000)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoDeleteAlone)->Arg(100000)->Arg(1000000)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeleteHalfThenFrame)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoDeleteHalfThenFrame)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildScene)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SceneZoom1Unchanged)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SceneZoom1AfterMove)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SceneUpdateAfterMove)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SceneZoom1Outlier)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SceneZoom1AfterMoveOutlier)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SceneFittedUnchanged)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SceneFittedAfterMove)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SceneUpdateAfterAddingANode)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SceneUpdateAfterRemovingANode)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace corv

BENCHMARK_MAIN();
