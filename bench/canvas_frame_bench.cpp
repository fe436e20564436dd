// One canvas frame without a window or GL: a toolkit context with its font
// atlas built, NewFrame, canvas_ui over a 1280 × 800 canvas, Render. Grid
// documents of every shape with one connector per node (every third one
// orthogonal, every third curved, every tenth labelled, every seventh
// dashed), fitted or at zoom 1, the pointer over the canvas; one node with
// a long text at zoom 1, the pointer moving. Also the memory of a
// 100,000-node document with 200 undo snapshots.

#include <benchmark/benchmark.h>
#include <imgui.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/ui/canvas/canvas.h"
#include "app/ui/glyph_cache.h"
#include "model/doc_ops.h"

namespace corv {
namespace {

constexpr float WIDTH = 1280.0f, HEIGHT = 800.0f;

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
        e.style.dashed = i % 7 == 0;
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
        unsigned char* pixels = nullptr;
        int w = 0, h = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
        // Texture hooks that keep nothing, so canvas text takes the glyph-cache path.
        diagram_glyphs().set_texture_hooks(
            {[](int, int) { return reinterpret_cast<ImTextureID>(std::intptr_t{1}); },
             [](ImTextureID, int, int, const std::uint8_t*) {}, [](ImTextureID) {}});
    }
    ~Headless() { ImGui::DestroyContext(); }

    void frame(AppState& app, float dx = 0.0f) {
        ImGuiIO& io = ImGui::GetIO();
        io.MousePos = ImVec2(WIDTH * 0.5f + 3.0f + dx, HEIGHT * 0.5f + 5.0f);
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

long rss_kib() {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return 0;
    char line[256];
    long kib = 0;
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, "VmRSS:", 6) == 0) {
            for (const char* p = line + 6; *p; ++p)
                if (*p >= '0' && *p <= '9') kib = kib * 10 + (*p - '0');
            break;
        }
    std::fclose(f);
    return kib;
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

std::size_t doc_bytes(const Doc& d) {
    std::size_t n = sizeof(Doc) + d.nodes.chunk_count() * NodeList::CHUNK_SIZE * sizeof(Node) +
                    d.edges.chunk_count() * EdgeList::CHUNK_SIZE * sizeof(Edge);
    for (const Node& node : d.nodes)
        if (node.text.capacity() > 15) n += node.text.capacity() + 1;
    for (const Edge& e : d.edges)
        if (e.label.capacity() > 15) n += e.label.capacity() + 1;
    return n;
}

// 100,000 nodes and 100,000 connectors with 200 undo snapshots.
void BM_UndoMemory(benchmark::State& state) {
    for (auto _ : state) {
        const long before = rss_kib();
        AppState app;
        app.doc = grid_doc(100000);
        for (int i = 0; i < 200; ++i) {
            UndoStep step;
            step.doc = app.doc;
            app.undo.push_back(std::move(step));
        }
        const long after = rss_kib();
        std::size_t bytes = doc_bytes(app.doc);
        for (const UndoStep& step : app.undo) bytes += doc_bytes(step.doc);
        state.counters["rss_MiB"] = static_cast<double>(after - before) / 1024.0;
        state.counters["sizeof_MiB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
        state.counters["doc_MiB"] = static_cast<double>(doc_bytes(app.doc)) / (1024.0 * 1024.0);
    }
}

BENCHMARK(BM_CanvasFrameFitted)->Arg(10000)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CanvasFrameZoom1)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CanvasFrameAfterMove)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CanvasFrameLongText)->Arg(1000000)->Arg(10 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace corv

BENCHMARK_MAIN();
