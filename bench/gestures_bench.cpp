// Pointer gestures and typing in headless canvas frames on a document of
// 100,000 nodes and 100,000 connectors (a grid, one connector per node):
// dragging one node and 1,000 selected nodes at zoom 1, a rubber band over
// the whole fitted drawing (its motion and its release), and typing one
// character into the inline editor.

#include <benchmark/benchmark.h>
#include <imgui.h>

#include <cmath>
#include <string>

#include "app/app_state.h"
#include "app/text_edit_ops.h"
#include "app/ui/canvas/canvas.h"
#include "app/ui/glyph_cache.h"
#include "model/doc_ops.h"

namespace corv {
namespace {

constexpr float WIDTH = 1280.0f, HEIGHT = 800.0f;
constexpr int COUNT = 100000;
constexpr int BACKSPACE = 259;

Doc grid_doc(int count) {
    Doc d;
    d.kind = DiagramKind::Flow;
    const int cols = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
    const Style style = default_style();
    for (int i = 0; i < count; ++i)
        add_node(d, static_cast<Shape>(i % SHAPE_COUNT), static_cast<float>(i % cols) * 220.0f,
                 static_cast<float>(i / cols) * 140.0f, "Element " + std::to_string(i), style);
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
        e.style.routing = static_cast<Routing>(i % 3);
        if (i % 10 == 0) e.label = "ja";
        d.edges.push_back(e);
    }
    return d;
}

struct Headless {
    Headless() {
        ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = ImVec2(WIDTH, HEIGHT);
        io.DeltaTime = 1.0f / 60.0f;
        io.IniFilename = nullptr;
        io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
        io.KeyMap[ImGuiKey_Backspace] = BACKSPACE;
        unsigned char* pixels = nullptr;
        int w = 0, h = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
        diagram_glyphs().set_texture_hooks(
            {[](int, int) { return reinterpret_cast<ImTextureID>(std::intptr_t{1}); },
             [](ImTextureID, int, int, const std::uint8_t*) {}, [](ImTextureID) {}});
    }
    ~Headless() { ImGui::DestroyContext(); }

    void frame(AppState& app, ImVec2 mouse, bool down) {
        ImGuiIO& io = ImGui::GetIO();
        io.MousePos = mouse;
        io.MouseDown[0] = down;
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(WIDTH, HEIGHT));
        ImGui::Begin("##central", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoScrollWithMouse);
        canvas_ui(app, Rect{{0, 0}, {WIDTH, HEIGHT}});
        ImGui::End();
        ImGui::Render();
        diagram_glyphs().upload();
        io.KeysDown[BACKSPACE] = false;
    }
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
