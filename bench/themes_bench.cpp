// apply_theme on documents of 1,000 to 1,000,000 nodes: a mind map whose
// root has half the nodes as children while the other half repeat the root
// id, and a tree of ten main branches for comparison.

#include <benchmark/benchmark.h>

#include "model/doc_ops.h"
#include "model/themes.h"

namespace corv {
namespace {

Node plain_node(Id id) {
    Node n;
    n.id = id;
    n.w = n.h = 10.0f;
    n.style = default_style();
    return n;
}

Edge link(Id id, Id from, Id to) {
    Edge e;
    e.id = id;
    e.from = from;
    e.to = to;
    return e;
}

Doc repeated_root_doc(std::int64_t count) {
    Doc d;
    d.kind = DiagramKind::Mind;
    const Id half = static_cast<Id>(count / 2);
    for (Id i = 1; i <= half; ++i) d.nodes.push_back(plain_node(i));
    for (Id i = 2; i <= half; ++i) d.edges.push_back(link(half + i, 1, i));
    for (Id i = 0; i < half; ++i) d.nodes.push_back(plain_node(1));
    return d;
}

Doc ten_branch_tree(std::int64_t count) {
    Doc d;
    d.kind = DiagramKind::Mind;
    const auto n = static_cast<Id>(count);
    for (Id i = 1; i <= n; ++i) d.nodes.push_back(plain_node(i));
    for (Id i = 2; i <= n; ++i) d.edges.push_back(link(n + i, i <= 11 ? 1 : i - 10, i));
    return d;
}

void run(benchmark::State& state, Doc doc) {
    std::uint64_t theme = 0;
    for (auto _ : state) {
        apply_theme(doc, 6 + theme++ % 2);
        benchmark::DoNotOptimize(doc.nodes.back().style);
    }
}

void BM_ApplyThemeRepeatedRoot(benchmark::State& state) { run(state, repeated_root_doc(state.range(0))); }
void BM_ApplyThemeTenBranches(benchmark::State& state) { run(state, ten_branch_tree(state.range(0))); }

BENCHMARK(BM_ApplyThemeRepeatedRoot)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ApplyThemeTenBranches)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace corv

BENCHMARK_MAIN();
