#include <benchmark/benchmark.h>

#include "model/route_bounds.h"
#include "model/routes.h"
#include "model/shape_geometry.h"
#include "model/types.h"

namespace corv {
namespace {

constexpr int NODE_COUNT = 100000;
constexpr int COLUMN_LENGTH = 1000;

Shape flowchart_shape(int i) {
    if (i % 10 == 0) return Shape::Diamond;
    if (i % 100 == 1) return Shape::Terminator;
    if (i % 20 == 5) return Shape::Parallelogram;
    if (i % 20 == 15) return Shape::Document;
    return Shape::Rect;
}

// A flowchart in columns of 1000 steps: each step follows the one above it,
// every tenth is a decision with a branch into the next column, and every
// fiftieth loops back five steps. Steps are mostly rectangles, as in the
// sample flowcharts; `all_rounded` makes every node a rounded box instead
// (the costliest outline that is common, as in org charts and mind maps).
Doc flowchart(Routing routing, bool all_rounded = false) {
    Doc doc;
    doc.kind = DiagramKind::Flow;
    doc.dir = Dir::Down;
    for (int i = 0; i < NODE_COUNT; ++i) {
        Node n;
        n.id = static_cast<Id>(i + 1);
        n.shape = all_rounded ? Shape::Rounded : flowchart_shape(i);
        n.x = static_cast<float>(i / COLUMN_LENGTH) * 240.0f + static_cast<float>(i % 3) * 12.0f;
        n.y = static_cast<float>(i % COLUMN_LENGTH) * 130.0f;
        n.w = n.shape == Shape::Diamond ? 150.0f : 140.0f;
        n.h = n.shape == Shape::Diamond ? 90.0f : 64.0f;
        doc.nodes.push_back(n);
    }
    Id next = NODE_COUNT + 1;
    auto connect = [&](int from, int to) {
        Edge e;
        e.id = next++;
        e.from = static_cast<Id>(from + 1);
        e.to = static_cast<Id>(to + 1);
        e.style.routing = routing;
        e.style.width = 2.0f;
        e.style.arrow_end = true;
        doc.edges.push_back(e);
    };
    for (int i = 1; i < NODE_COUNT; ++i) {
        if (i % COLUMN_LENGTH != 0) connect(i - 1, i);
        if (i % 10 == 0 && i + COLUMN_LENGTH + 1 < NODE_COUNT) connect(i, i + COLUMN_LENGTH + 1);
        if (i % 50 == 0 && i % COLUMN_LENGTH >= 5) connect(i, i - 5);
    }
    doc.next_id = next;
    return doc;
}

// Every connector's route, with the id index built once as callers do.
void route_every_connector(benchmark::State& state, const Doc& doc) {
    for (auto _ : state) {
        const NodeIndex index(doc.nodes);
        std::size_t points = 0;
        for (const Edge& e : doc.edges) {
            const auto route = edge_route(doc, index, e);
            if (route) points += route->size();
        }
        benchmark::DoNotOptimize(points);
    }
}

void BM_EdgeRouteAll(benchmark::State& state) {
    const Doc doc = flowchart(static_cast<Routing>(state.range(0)));
    route_every_connector(state, doc);
    state.counters["connectors"] = static_cast<double>(doc.edges.size());
}
BENCHMARK(BM_EdgeRouteAll)
    ->ArgName("routing")
    ->Arg(static_cast<int>(Routing::Straight))
    ->Arg(static_cast<int>(Routing::Orthogonal))
    ->Arg(static_cast<int>(Routing::Curved))
    ->Unit(benchmark::kMillisecond);

void BM_EdgeRouteAllRoundedStraight(benchmark::State& state) {
    route_every_connector(state, flowchart(Routing::Straight, true));
}
BENCHMARK(BM_EdgeRouteAllRoundedStraight)->Unit(benchmark::kMillisecond);

// The outline alone, for every node of the all-rounded flowchart.
void BM_RoundedOutline100k(benchmark::State& state) {
    const Doc doc = flowchart(Routing::Straight, true);
    for (auto _ : state) {
        float sum = 0.0f;
        for (const Node& n : doc.nodes) sum += shape_outline(n.shape, node_box(n))[5].x;
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_RoundedOutline100k)->Unit(benchmark::kMillisecond);

// Nodes only, then the flowchart with its routed connectors.
void BM_DiagramBoundsNodes(benchmark::State& state) {
    Doc doc = flowchart(Routing::Straight);
    doc.edges = {};
    for (auto _ : state) benchmark::DoNotOptimize(diagram_bounds(doc));
}
BENCHMARK(BM_DiagramBoundsNodes)->Unit(benchmark::kMillisecond);

void BM_DiagramBoundsFlowchart(benchmark::State& state) {
    const Doc doc = flowchart(static_cast<Routing>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(diagram_bounds(doc));
    state.counters["connectors"] = static_cast<double>(doc.edges.size());
}
BENCHMARK(BM_DiagramBoundsFlowchart)
    ->ArgName("routing")
    ->Arg(static_cast<int>(Routing::Straight))
    ->Arg(static_cast<int>(Routing::Orthogonal))
    ->Arg(static_cast<int>(Routing::Curved))
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace corv

BENCHMARK_MAIN();
