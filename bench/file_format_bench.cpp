// Writing and reading a document of 100,000 nodes and 100,000 connectors,
// with simdjson's DOM parse of the same bytes as the yardstick for reading.

#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <random>
#include <string>

#include "model/doc_ops.h"
#include "model/file_format.h"

namespace corv {
namespace {

Doc big_doc() {
    std::mt19937 rng(42);
    std::uniform_real_distribution<float> pos(-5000.0f, 5000.0f);
    Doc d;
    d.kind = DiagramKind::Flow;
    const Style style = default_style();
    for (int i = 0; i < 100000; ++i) {
        const Shape shape = static_cast<Shape>(rng() % SHAPE_COUNT);
        add_node(d, shape, pos(rng), pos(rng), "Knoten " + std::to_string(i), style);
    }
    for (int i = 0; i < 100000; ++i) {
        Edge e;
        e.id = d.next_id++;
        e.from = 1 + rng() % 100000;
        e.to = 1 + rng() % 100000;
        e.label = i % 4 == 0 ? "ja" : "";
        e.style.color = DEFAULT_STROKE;
        e.style.width = 1.5f;
        e.style.arrow_end = true;
        e.style.routing = Routing::Orthogonal;
        e.style.font_size = 12.0f;
        d.edges.push_back(e);
    }
    return d;
}

const Doc& doc() {
    static const Doc d = big_doc();
    return d;
}

const std::string& text() {
    static const std::string t = doc_to_json(doc());
    return t;
}

void BM_DocToJson(benchmark::State& state) {
    for (auto _ : state) {
        std::string t = doc_to_json(doc());
        benchmark::DoNotOptimize(t.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text().size()));
}

void BM_DocFromJson(benchmark::State& state) {
    for (auto _ : state) {
        Result<Doc> d = doc_from_json(text());
        if (!d.ok()) state.SkipWithError(d.error().c_str());
        benchmark::DoNotOptimize(d);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text().size()));
}

void BM_SimdjsonDomParse(benchmark::State& state) {
    const simdjson::padded_string padded(text());
    simdjson::dom::parser parser;
    for (auto _ : state) {
        simdjson::dom::element root;
        if (parser.parse(padded).get(root) != simdjson::SUCCESS) state.SkipWithError("simdjson failed");
        benchmark::DoNotOptimize(root);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text().size()));
}

BENCHMARK(BM_DocToJson)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DocFromJson)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SimdjsonDomParse)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace corv

BENCHMARK_MAIN();
