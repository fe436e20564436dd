// The editing commands on a document of 100,000 nodes and 100,000
// connectors, automatic layout off (the layout's cost is measured apart).
// Each command starts from the same document, whose chunks it shares as the
// open document shares them with its undo history.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/add_elements.h"
#include "app/app_state.h"
#include "app/clipboard_commands.h"
#include "app/connect_elements.h"
#include "app/delete_elements.h"
#include "app/selection_ops.h"
#include "model/doc_ops.h"
#include "platform/clipboard.h"

namespace corv {
namespace {

// Times one call of an editing command per iteration, with the setup of its input kept off the
// clock. doc_of builds one const document per diagram kind on first use, and run gives the command
// a fresh AppState holding a copy of it, a selection and, for pasting, a clipboard prepared once.
// The benchmarks differ just in the kind, the selected ids and the lambda passed to run. Their
// literal ids count on node ids running from 1 to NODES in the order of insertion.
constexpr int NODES = 100'000;

// A binary tree of nodes on a grid (node k hangs from k / 2) and one more
// connector, so 100,000 of each.
Doc big_doc(DiagramKind kind) {
    Doc d;
    d.kind = kind;
    d.auto_layout = false;
    const Style style = default_style();
    // With 400 columns, index 49,999 (id 50,000, the node most single-node benchmarks use) falls
    // in column 399 of row 124, at (79800, 14880).
    for (int i = 0; i < NODES; ++i)
        add_node(d, Shape::Rect, static_cast<float>(i % 400) * 200.0f, static_cast<float>(i / 400) * 120.0f,
                 "Element " + std::to_string(i), style);
    // Connectors draw their ids from the same counter as nodes, so all nodes must be added first;
    // otherwise the node ids would have gaps and k / 2 could name a connector.
    auto connect = [&](Id from, Id to) {
        Edge e;
        e.id = d.next_id++;
        e.from = from;
        e.to = to;
        e.style.width = 1.5f;
        d.edges.push_back(e);
    };
    // Starting at 2 gives 99,999 connectors. Node 50,000 hangs from 25,000 and has the single
    // child 100,000, since 100,001 is past the end.
    for (Id k = 2; k <= static_cast<Id>(NODES); ++k) connect(k / 2, k);
    // This brings the count to 100,000 and closes a cycle: the last node leads back to the root,
    // so the graph is not a pure tree.
    connect(NODES, 1);
    return d;
}

const Doc& doc_of(DiagramKind kind) {
    // The first call builds all four documents, whichever kind is asked for. run makes that call
    // before its loop or while timing is paused, so the building is not measured.
    static const Doc free_doc = big_doc(DiagramKind::Free);
    static const Doc flow_doc = big_doc(DiagramKind::Flow);
    static const Doc org_doc = big_doc(DiagramKind::Org);
    static const Doc mind_doc = big_doc(DiagramKind::Mind);
    switch (kind) {
    case DiagramKind::Flow: return flow_doc;
    case DiagramKind::Org: return org_doc;
    case DiagramKind::Mind: return mind_doc;
    default: return free_doc;
    }
}

// Every `stride`-th node id from `first`, `count` of them.
std::vector<Id> spread(Id first, Id stride, std::size_t count) {
    // There is no bounds check: first + stride * (count - 1) must not exceed NODES, or the ids
    // stop naming nodes. For example, (5, 10, 10'000) yields 5, 15, up to 99,995.
    std::vector<Id> ids;
    for (std::size_t i = 0; i < count; ++i) ids.push_back(first + stride * i);
    return ids;
}

// The selection stays empty for commands that take their node ids as arguments or need none.
struct Start {
    DiagramKind kind;
    std::vector<Id> selection;
};

// Times `command` on a fresh application state per iteration. With
// `copy_first` the selection is copied once, before the timing (the copy
// renders a picture of it for the system clipboard, far slower than a
// paste), and every iteration starts with that copy on the clipboard.
template <class Command>
void run(benchmark::State& state, const Start& start, Command command, bool copy_first = false) {
    // Installed before anything is copied, so the benchmarks work against a clipboard in memory.
    install_system_clipboard(std::make_unique<MemoryClipboard>());
    std::optional<ClipboardContent> copied;
    std::uint32_t copied_seq = 0;
    if (copy_first) {
        AppState source;
        source.doc = doc_of(start.kind);
        source.selection = start.selection;
        copy_selection(source);
        copied = std::move(source.clipboard);
        copied_seq = source.clipboard_seq;
    }
    // Declared outside the loop so that the previous state is destroyed by the reset in the paused
    // section; inside the loop its destruction would be timed.
    std::optional<AppState> app;
    for (auto _ : state) {
        state.PauseTiming();
        app.reset();
        app.emplace();
        app->doc = doc_of(start.kind);
        app->selection = start.selection;
        // Copied rather than moved, because later iterations need the same content. Without
        // copy_first this is an empty optional and the sequence number is 0.
        app->clipboard = copied;
        app->clipboard_seq = copied_seq;
        state.ResumeTiming();
        command(*app);
        benchmark::DoNotOptimize(app->doc.next_id);
    }
}

void BM_AddSameLevelInAFlowchart(benchmark::State& state) {
    run(state, {DiagramKind::Flow, {50'000}}, [](AppState& a) { add_elements(a, false, 1); });
}
void BM_AddChildInAnOrgChart(benchmark::State& state) {
    run(state, {DiagramKind::Org, {50'000}}, [](AppState& a) { add_elements(a, true, 1); });
}
void BM_AddSameLevelInAFreeDiagram(benchmark::State& state) {
    run(state, {DiagramKind::Free, {50'000}}, [](AppState& a) { add_elements(a, false, 1); });
}
void BM_AddShapeBesideTheSelection(benchmark::State& state) {
    run(state, {DiagramKind::Free, {50'000}}, [](AppState& a) { add_shape_node(a, Shape::Rounded, std::nullopt); });
}
void BM_AddFromAConnectionHandle(benchmark::State& state) {
    run(state, {DiagramKind::Free, {}}, [](AppState& a) { add_connected_element(a, 50'000, Side::Right, std::nullopt); });
}
// Node 70,000 hangs from 35,000, so 7 and 70,000 are not connected beforehand.
void BM_Connect(benchmark::State& state) {
    run(state, {DiagramKind::Free, {}}, [](AppState& a) { connect_nodes(a, 7, 70'000); });
}
void BM_DeleteOneFlowStep(benchmark::State& state) {
    run(state, {DiagramKind::Flow, {50'000}}, [](AppState& a) { delete_selection(a); });
}
void BM_DeleteOneMindBranch(benchmark::State& state) {
    run(state, {DiagramKind::Mind, {50'000}}, [](AppState& a) { delete_selection(a); });
}
void BM_Delete50000FlowSteps(benchmark::State& state) {
    run(state, {DiagramKind::Flow, spread(1, 2, 50'000)}, [](AppState& a) { delete_selection(a); });
}
// The odd ids go. Only connectors into ids divisible by four, such as 2 to 4, join two remaining
// nodes: 25,000 of them.
void BM_Delete50000InAFreeDiagram(benchmark::State& state) {
    run(state, {DiagramKind::Free, spread(1, 2, 50'000)}, [](AppState& a) { delete_selection(a); });
}
void BM_NudgeEverything(benchmark::State& state) {
    run(state, {DiagramKind::Free, spread(1, 1, NODES)}, [](AppState& a) { nudge_selection(a, 10, 0, false); });
}
void BM_SelectAll(benchmark::State& state) {
    run(state, {DiagramKind::Free, {}}, [](AppState& a) { select_all(a); });
}
// Every tenth node is selected, so the selected ones lie scattered among the others through the
// whole list.
void BM_BringToFront(benchmark::State& state) {
    run(state, {DiagramKind::Free, spread(5, 10, 10'000)}, [](AppState& a) { restack_selection(a, true); });
}
void BM_SendToBack(benchmark::State& state) {
    run(state, {DiagramKind::Free, spread(5, 10, 10'000)}, [](AppState& a) { restack_selection(a, false); });
}
void BM_Copy10000(benchmark::State& state) {
    run(state, {DiagramKind::Free, spread(1, 1, 10'000)}, [](AppState& a) { copy_selection(a); });
}
void BM_Paste10000(benchmark::State& state) {
    run(state, {DiagramKind::Free, spread(1, 1, 10'000)}, [](AppState& a) { paste_internal(a); }, true);
}
void BM_Duplicate10000(benchmark::State& state) {
    run(state, {DiagramKind::Free, spread(1, 1, 10'000)}, [](AppState& a) { duplicate_selection(a); });
}

BENCHMARK(BM_AddSameLevelInAFlowchart)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddChildInAnOrgChart)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddSameLevelInAFreeDiagram)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddShapeBesideTheSelection)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddFromAConnectionHandle)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Connect)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeleteOneFlowStep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeleteOneMindBranch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Delete50000FlowSteps)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Delete50000InAFreeDiagram)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NudgeEverything)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectAll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BringToFront)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SendToBack)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Copy10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Paste10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Duplicate10000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace corv

// This defines main, so it has to stand outside the namespaces.
BENCHMARK_MAIN();
