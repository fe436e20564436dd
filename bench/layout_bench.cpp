// layout_doc for every diagram kind at 1,000 to 1,000,000 nodes, and
// apply_theme at 100,000.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>

#include "layout/auto_layout.h"
#include "model/themes.h"

namespace corv {
namespace {

struct Gen {
    Doc doc;
    std::mt19937_64 rng{20240607};

    explicit Gen(DiagramKind kind) { doc.kind = kind; }

    std::size_t below(std::size_t n) { return static_cast<std::size_t>(rng() % n); }

    Id node(float w, float h, Role role = Role::Normal) {
        Node n;
        n.id = doc.next_id++;
        n.x = static_cast<float>(below(4000));
        n.y = static_cast<float>(below(3000));
        n.w = w;
        n.h = h;
        n.role = role;
        doc.nodes.push_back(n);
        return n.id;
    }
    void edge(Id from, Id to) {
        Edge e;
        e.id = doc.next_id++;
        e.from = from;
        e.to = to;
        doc.edges.push_back(e);
    }
};

// Every node but the first hangs below an earlier one; 0.3 more connectors per
// node between random pairs close cycles and cross links.
Doc flowchart(std::size_t n) {
    Gen g(DiagramKind::Flow);
    std::vector<Id> ids;
    for (std::size_t i = 0; i < n; ++i) ids.push_back(g.node(140, 64));
    for (std::size_t i = 1; i < n; ++i) g.edge(ids[g.below(i)], ids[i]);
    for (std::size_t k = 0; k < n * 3 / 10; ++k) g.edge(ids[g.below(n)], ids[g.below(n)]);
    return g.doc;
}

// A random tree: each node's parent is a random earlier node.
Doc tree(DiagramKind kind, std::size_t n) {
    Gen g(kind);
    std::vector<Id> ids;
    for (std::size_t i = 0; i < n; ++i) ids.push_back(g.node(140, 64));
    for (std::size_t i = 1; i < n; ++i) g.edge(ids[g.below(i)], ids[i]);
    return g.doc;
}

// One axis and n/2 milestones, each with a label.
Doc timeline(std::size_t n) {
    Gen g(DiagramKind::Timeline);
    g.node(600, 8, Role::Axis);
    for (std::size_t i = 0; i < n / 2; ++i) {
        const Id m = g.node(16, 16, Role::Milestone);
        g.edge(m, g.node(140, 40));
    }
    return g.doc;
}

template <class Make>
void run_layout(benchmark::State& state, Make make) {
    const Doc original = make(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        Doc doc = original;
        state.ResumeTiming();
        layout_doc(doc);
        benchmark::DoNotOptimize(doc.nodes.back().x);
        // Freeing a million nodes is no part of the layout.
        state.PauseTiming();
        doc = Doc{};
        state.ResumeTiming();
    }
}

void BM_LayoutFlow(benchmark::State& state) { run_layout(state, flowchart); }
void BM_LayoutOrg(benchmark::State& state) {
    run_layout(state, [](std::size_t n) { return tree(DiagramKind::Org, n); });
}
void BM_LayoutMind(benchmark::State& state) {
    run_layout(state, [](std::size_t n) { return tree(DiagramKind::Mind, n); });
}
void BM_LayoutTimeline(benchmark::State& state) { run_layout(state, timeline); }

void BM_ApplyTheme(benchmark::State& state) {
    const Doc original = tree(DiagramKind::Mind, static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        Doc doc = original;
        state.ResumeTiming();
        apply_theme(doc, THEMES.size() - 1);  // the colourful theme also walks the branches
        benchmark::DoNotOptimize(doc.nodes.back().x);
    }
}

#define SIZES ->Arg(1000)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)
BENCHMARK(BM_LayoutFlow) SIZES;
BENCHMARK(BM_LayoutOrg) SIZES;
BENCHMARK(BM_LayoutMind) SIZES;
BENCHMARK(BM_LayoutTimeline) SIZES;
BENCHMARK(BM_ApplyTheme)->Arg(100000)->Unit(benchmark::kMillisecond);
#undef SIZES

}  // namespace
}  // namespace corv

BENCHMARK_MAIN();
