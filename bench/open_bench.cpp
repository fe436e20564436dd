// Opening a diagram file of about 100 MB (100,000 nodes and 100,000
// connectors) to its first painted frame: reading, parsing, installing the
// document, then the whole frame of the window (regions, canvas fitted to the
// drawing, dialog host, keyboard) without the GPU. And what the dialogs add
// to a frame.

#include <benchmark/benchmark.h>
#include <imgui.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/app_state.h"
#include "app/frame_ui.h"
#include "app/open_save.h"
#include "app/ui/glyph_cache.h"
#include "app/ui/ui_fonts.h"
#include "app/ui/ui_style.h"
#include "model/doc_ops.h"
#include "model/file_format.h"
#include "templates/template.h"

namespace corv {
namespace {

namespace fs = std::filesystem;

constexpr int NODES = 100'000;
constexpr float WIDTH = 1360.0f, HEIGHT = 840.0f;

// Nodes on a grid with texts long enough to make the file about 100 MB, a
// tree of connectors and one more.
Doc big_doc() {
    Doc d;
    d.kind = DiagramKind::Free;
    d.auto_layout = false;
    const Style style = default_style();
    const std::string filler(180, 'x');
    for (int i = 0; i < NODES; ++i)
        add_node(d, Shape::Rounded, static_cast<float>(i % 400) * 200.0f, static_cast<float>(i / 400) * 120.0f,
                 "Element " + std::to_string(i) + " " + filler, style);
    for (int i = 1; i <= NODES; ++i) {
        Edge e;
        e.id = d.next_id++;
        e.from = d.nodes[static_cast<std::size_t>(i / 2) % NODES].id;
        e.to = d.nodes[static_cast<std::size_t>(i % NODES)].id;
        e.style.width = 1.5f;
        e.style.font_size = 12.0f;
        e.label = i % 10 == 0 ? "label" : "";
        d.edges.push_back(e);
    }
    return d;
}

const fs::path& big_file() {
    static const fs::path path = [] {
        const fs::path p = fs::temp_directory_path() / "corvanelle-open-bench.corv";
        std::ofstream(p, std::ios::binary) << doc_to_json(big_doc());
        return p;
    }();
    return path;
}

struct Headless {
    Headless() {
        ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = ImVec2(WIDTH, HEIGHT);
        io.DeltaTime = 1.0f / 60.0f;
        io.IniFilename = nullptr;
        io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
        build_ui_fonts(*io.Fonts, 1.0f);
        unsigned char* pixels = nullptr;
        int w = 0, h = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
        apply_ui_style(ImGui::GetStyle());
        diagram_glyphs().set_texture_hooks(
            {[](int, int) { return reinterpret_cast<ImTextureID>(std::intptr_t{1}); },
             [](ImTextureID, int, int, const std::uint8_t*) {}, [](ImTextureID) {}});
    }
    ~Headless() { ImGui::DestroyContext(); }
    void frame(AppState& app) {
        ImGui::NewFrame();
        frame_ui(app);
        ImGui::Render();
        diagram_glyphs().upload();
    }
};

void BM_OpenToFirstFrame(benchmark::State& state) {
    const fs::path& file = big_file();
    state.counters["file_MB"] = static_cast<double>(fs::file_size(file)) / 1e6;
    Headless ui;
    for (auto _ : state) {
        AppState app;
        open_path(app, file);
        ui.frame(app);
        benchmark::DoNotOptimize(app.doc.nodes.size());
        if (app.error) state.SkipWithError(app.error->c_str());
        state.PauseTiming();
        { AppState gone = std::move(app); }  // freeing is not part of opening
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

// A frame of the canvas view with a sample open, without and with dialogs.
void BM_FrameWithDialogs(benchmark::State& state) {
    Headless ui;
    AppState app;
    app.start_page = false;
    app.doc = build_template(template_defaults(DiagramKind::Org));
    const int dialogs = static_cast<int>(state.range(0));
    auto open = [&] {
        if (dialogs >= 1) {
            const TemplateRequest r = template_defaults(DiagramKind::Mind);
            if (!app.new_dialog) app.new_dialog = NewDiagramDialog{build_template(r), r};
        }
        if (dialogs >= 2) app.error = "The file could not be opened:\nunexpected end of the text";
        if (dialogs >= 3) app.about_open = true;
    };
    for (int i = 0; i < 3; ++i) {
        open();
        ui.frame(app);
    }
    for (auto _ : state) {
        open();
        ui.frame(app);
    }
}
BENCHMARK(BM_FrameWithDialogs)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace corv

BENCHMARK_MAIN();
