// Comparing and copying a document of 100,000 nodes: the property-control
// rule compares whole documents, every undo snapshot copies one.

#include <benchmark/benchmark.h>

#include <string>

#include "model/doc_ops.h"

namespace corv {
namespace {

Doc big_doc(bool with_edges) {
    Doc d;
    const Style style = default_style();
    for (int i = 0; i < 100000; ++i)
        add_node(d, static_cast<Shape>(i % SHAPE_COUNT), static_cast<float>(i % 300) * 10.0f,
                 static_cast<float>(i / 300) * 10.0f, "Knoten " + std::to_string(i), style);
    for (Id i = 1; with_edges && i < 100000; ++i) {
        Edge e;
        e.id = d.next_id++;
        e.from = i;
        e.to = i + 1;
        e.style.width = 1.5f;
        d.edges.push_back(e);
    }
    return d;
}

// range(0): 1 adds 99,999 connectors to the 100,000 nodes.
void BM_DocEq(benchmark::State& state) {
    const Doc a = big_doc(state.range(0) != 0);
    const Doc b = a;
    for (auto _ : state) benchmark::DoNotOptimize(doc_eq(a, b));
}

void BM_DocCopy(benchmark::State& state) {
    const Doc a = big_doc(state.range(0) != 0);
    for (auto _ : state) {
        Doc copy = a;
        benchmark::DoNotOptimize(copy.nodes.size());
    }
}

BENCHMARK(BM_DocEq)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DocCopy)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace corv

BENCHMARK_MAIN();
