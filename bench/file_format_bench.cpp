// Writing and reading documents of 1,000 to 1,000,000 nodes (with as many
// connectors), simdjson's DOM parse of the same bytes as the yardstick for
// reading, saving one huge text, and opening a file up to its first canvas
// frame (headless toolkit, 1280 x 800) with the peak memory of doing so.

#include <benchmark/benchmark.h>
#include <imgui.h>
#include <simdjson.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "app/app_state.h"
#include "app/open_save.h"
#include "bench/headless_canvas.h"
#include "bench/peak_memory.h"
#include "bench/scattered_doc.h"
#include "model/doc_ops.h"
#include "model/file_format.h"

namespace corv {
namespace {

Doc big_doc(int count) { return bench::scattered_doc(count); }

// One document and its text per size, made once; the largest is about 1 GB.
struct Sample {
    Doc doc;
    std::string text;
};

const Sample& sample(std::int64_t count) {
    static std::map<std::int64_t, Sample> made;
    auto it = made.find(count);
    if (it == made.end()) {
        made.clear();  // keep one large sample in memory at a time
        Sample s;
        s.doc = big_doc(static_cast<int>(count));
        s.text = doc_to_json(s.doc);
        it = made.emplace(count, std::move(s)).first;
    }
    return it->second;
}

using bench::reset_peak;
using bench::status_kib;

void BM_DocToJson(benchmark::State& state) {
    const Sample& s = sample(state.range(0));
    for (auto _ : state) {
        std::string t = doc_to_json(s.doc);
        benchmark::DoNotOptimize(t.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * s.text.size()));
}

void BM_DocFromJson(benchmark::State& state) {
    const Sample& s = sample(state.range(0));
    for (auto _ : state) {
        Result<Doc> d = doc_from_json(s.text);
        if (!d.ok()) state.SkipWithError(d.error().c_str());
        benchmark::DoNotOptimize(d);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * s.text.size()));
}

void BM_SimdjsonDomParse(benchmark::State& state) {
    const Sample& s = sample(state.range(0));
    const simdjson::padded_string padded(s.text);
    simdjson::dom::parser parser;
    for (auto _ : state) {
        simdjson::dom::element root;
        if (parser.parse(padded).get(root) != simdjson::SUCCESS) state.SkipWithError("simdjson failed");
        benchmark::DoNotOptimize(root);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * s.text.size()));
}

// One node holding a text of range(0) MiB, plain or with a control
// character every 64 bytes; the peak counts what saving adds to the document.
void huge_text_bench(benchmark::State& state, bool escapes) {
    Doc d;
    std::string text(static_cast<std::size_t>(state.range(0)) << 20, 'a');
    if (escapes)
        for (std::size_t i = 0; i < text.size(); i += 64) text[i] = '\n';
    add_node(d, Shape::Rect, 0, 0, text, default_style());
    text = {};
    for (auto _ : state) {
        reset_peak();
        const long before = status_kib("VmRSS:");
        std::string t = doc_to_json(d);
        benchmark::DoNotOptimize(t.data());
        state.counters["peak_added_MiB"] = static_cast<double>(status_kib("VmHWM:") - before) / 1024.0;
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * state.range(0)) << 20);
}

void BM_SaveHugeText(benchmark::State& state) { huge_text_bench(state, false); }
void BM_SaveHugeTextWithEscapes(benchmark::State& state) { huge_text_bench(state, true); }

using Headless = bench::HeadlessCanvas;

// open_path on a saved file, then the first (fitted) canvas frame. The
// peak is the resident size reached, less what the program held before.
void BM_OpenToFirstFrame(benchmark::State& state) {
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("corv_open_bench_" + std::to_string(state.range(0)) + ".corv");
    {
        std::string text = sample(state.range(0)).text;
        sample(0);  // drops the large sample before measuring
        std::ofstream(file, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
    }
    Headless h;
    for (auto _ : state) {
        state.PauseTiming();
        auto app = std::make_unique<AppState>();
        app->start_page = false;
        reset_peak();
        const long before = status_kib("VmRSS:");
        state.ResumeTiming();
        open_path(*app, file);
        if (app->error) state.SkipWithError(app->error->c_str());
        h.frame(*app);
        state.PauseTiming();
        state.counters["peak_MiB"] = static_cast<double>(status_kib("VmHWM:") - before) / 1024.0;
        app.reset();
        state.ResumeTiming();
    }
    std::filesystem::remove(file);
}

constexpr int LARGEST = 1000000;

BENCHMARK(BM_DocToJson)->RangeMultiplier(10)->Range(1000, LARGEST)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DocFromJson)->RangeMultiplier(10)->Range(1000, LARGEST)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SimdjsonDomParse)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveHugeText)->Arg(256)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveHugeTextWithEscapes)->Arg(256)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenToFirstFrame)->RangeMultiplier(10)->Range(1000, LARGEST)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace corv

BENCHMARK_MAIN();
