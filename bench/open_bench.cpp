// Opening a diagram file to its first painted frame, phase by phase: reading
// the file, parsing it, installing the document, building the canvas scene,
// then the whole frame of the window (regions, canvas fitted to the drawing,
// dialog host, keyboard) without the GPU; with the peak resident size. The
// files hold the grid documents of the canvas benchmarks (second argument
// 0) or the scattered one of the file-format benchmark (1): 100,000 or
// 1,000,000 nodes with as many connectors (about 0.1 or 1 GB). And what the
// dialogs add to a frame.

#include <benchmark/benchmark.h>
#include <imgui.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/app_state.h"
#include "app/open_save.h"
#include "app/ui/canvas/canvas_scene.h"
#include "bench/headless_canvas.h"
#include "bench/peak_memory.h"
#include "bench/headless_window.h"
#include "bench/scattered_doc.h"
#include "model/file_format.h"
#include "platform/read_file_parallel.h"
#include "templates/template.h"

namespace corv {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using Headless = bench::HeadlessWindow;

// Made once per size and layout and left in the temporary directory for
// later runs.
fs::path sample_file(int count, bool scattered) {
    const fs::path p = fs::temp_directory_path() / ("corvanelle-open-bench-" + std::string(scattered ? "scattered-" : "grid-") +
                                                    std::to_string(count) + ".corv");
    std::error_code ec;
    if (!fs::exists(p, ec)) {
        const fs::path part = p.string() + ".part";
        {
            const std::string text = doc_to_json(scattered ? bench::scattered_doc(count) : bench::grid_doc(count));
            std::ofstream(part, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
        }
        fs::rename(part, p);
    }
    return p;
}

using bench::reset_peak;
using bench::status_kib;

double ms_since(Clock::time_point& t) {
    const Clock::time_point now = Clock::now();
    const double ms = std::chrono::duration<double, std::milli>(now - t).count();
    t = now;
    return ms;
}

// The steps of open_path one by one (freeing the file's bytes apart), then
// the scene and the first frame. Counters: milliseconds per phase, the
// peak resident size of the process and what opening added to it, the peak
// up to the end of parsing, and the resident size once the document is
// installed and once the scene is built.
void BM_OpenToFirstFrame(benchmark::State& state) {
    const fs::path file = sample_file(static_cast<int>(state.range(0)), state.range(1) != 0);
    state.counters["file_MB"] = static_cast<double>(fs::file_size(file)) / 1e6;
    Headless ui;
    double read_ms = 0, parse_ms = 0, free_ms = 0, install_ms = 0, scene_ms = 0, frame_ms = 0;
    long peak = 0, added = 0, parse_peak = 0, doc_rss = 0, scene_rss = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto app = std::make_unique<AppState>();
        reset_peak();
        const long before = status_kib("VmRSS:");
        state.ResumeTiming();
        Clock::time_point t = Clock::now();
        Result<Doc> read = Error{};
        {
            Result<FileBytes> bytes = read_file_parallel(file);
            read_ms += ms_since(t);
            read = bytes ? parse_diagram(bytes->text()) : Error{bytes.error()};
            parse_ms += ms_since(t);
            parse_peak = std::max(parse_peak, status_kib("VmHWM:"));
        }
        free_ms += ms_since(t);
        install_diagram(*app, std::move(read), file);
        install_ms += ms_since(t);
        doc_rss = std::max(doc_rss, status_kib("VmRSS:"));
        t = Clock::now();
        benchmark::DoNotOptimize(&canvas_scene(app->doc));
        scene_ms += ms_since(t);
        scene_rss = std::max(scene_rss, status_kib("VmRSS:"));
        t = Clock::now();
        ui.frame(*app);
        frame_ms += ms_since(t);
        state.counters["vertices"] = static_cast<double>(ImGui::GetDrawData()->TotalVtxCount);
        if (app->error) state.SkipWithError(app->error->c_str());
        benchmark::DoNotOptimize(ImGui::GetDrawData());
        state.PauseTiming();
        const long hwm = status_kib("VmHWM:");
        peak = std::max(peak, hwm);
        added = std::max(added, hwm - before);
        // Freeing is not part of opening; nor is what the next open reuses.
        app.reset();
        (void)canvas_scene(Doc{});
        state.ResumeTiming();
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["read_ms"] = read_ms / n;
    state.counters["parse_ms"] = parse_ms / n;
    state.counters["free_ms"] = free_ms / n;
    state.counters["install_ms"] = install_ms / n;
    state.counters["scene_ms"] = scene_ms / n;
    state.counters["frame_ms"] = frame_ms / n;
    state.counters["peak_MiB"] = static_cast<double>(peak) / 1024.0;
    state.counters["parse_peak_MiB"] = static_cast<double>(parse_peak) / 1024.0;
    state.counters["doc_MiB"] = static_cast<double>(doc_rss) / 1024.0;
    state.counters["scene_MiB"] = static_cast<double>(scene_rss) / 1024.0;
    state.counters["added_MiB"] = static_cast<double>(added) / 1024.0;
}
BENCHMARK(BM_OpenToFirstFrame)->Args({100'000, 0})->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenToFirstFrame)->Args({1'000'000, 0})->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenToFirstFrame)->Args({1'000'000, 1})->Iterations(1)->Unit(benchmark::kMillisecond);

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
