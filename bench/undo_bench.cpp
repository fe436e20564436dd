// The undo history of a large document: 200 snapshots, each after moving one
// node, or after one of a cycle of edits that add and delete in the middle,
// must share what did not change.

#include <benchmark/benchmark.h>

#include <string>
#include <unordered_set>

#include "app/add_elements.h"
#include "app/app_state.h"
#include "app/delete_elements.h"
#include "app/property_change.h"
#include "app/selection_ops.h"
#include "app/undo.h"
#include "bench/peak_memory.h"
#include "model/doc_ops.h"

namespace corv {
namespace {

Doc big_doc(int count) {
    Doc d;
    d.auto_layout = false;
    const Style style = default_style();
    for (int i = 0; i < count; ++i)
        add_node(d, static_cast<Shape>(i % SHAPE_COUNT), static_cast<float>(i % 300) * 10.0f,
                 static_cast<float>(i / 300) * 10.0f, "Knoten " + std::to_string(i), style);
    for (Id i = 1; i < static_cast<Id>(count); ++i) {
        Edge e;
        e.id = d.next_id++;
        e.from = i;
        e.to = i + 1;
        e.style.width = 1.5f;
        d.edges.push_back(e);
    }
    return d;
}

// Bytes held by the distinct chunks of the open document and every snapshot.
template <class List>
void count_chunks(const List& list, std::unordered_set<const void*>& seen, double& bytes) {
    for (std::size_t k = 0; k < list.chunk_count(); ++k)
        if (seen.insert(list.chunk_id(k)).second) bytes += list.chunk_capacity(k) * sizeof(typename List::value_type);
}

double history_bytes(const AppState& app) {
    // One set serves the open document and both stacks, so a chunk shared by many snapshots adds
    // its bytes once.
    std::unordered_set<const void*> seen;
    double bytes = 0;
    const auto add = [&](const Doc& d) {
        count_chunks(d.nodes, seen, bytes);
        count_chunks(d.edges, seen, bytes);
    };
    add(app.doc);
    for (const UndoStep& s : app.undo) add(s.doc);
    for (const UndoStep& s : app.redo) add(s.doc);
    return bytes;
}

// 200 moves of one node each; reports the time of push_undo alone and the
// memory of the whole history.
void BM_PushUndoAfterMovingOneNode(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    AppState app;
    app.doc = big_doc(count);
    std::size_t step = 0;
    for (auto _ : state) {
        Doc snapshot = app.doc;
        push_undo(app, std::move(snapshot));
        // The move happens with the clock stopped, because writing to a list that shares chunks
        // with a snapshot may have to copy one.
        state.PauseTiming();
        // The stride scatters the moves: with 1,000 nodes they hit positions 0, 919, 838 and so
        // on, without a repeat in 200 steps.
        app.doc.nodes[(step++ * 7919) % app.doc.nodes.size()].x += 1.0f;
        state.ResumeTiming();
    }
    state.counters["history_MB"] = history_bytes(app) / 1e6;
}

void BM_UndoRedo(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    AppState app;
    app.doc = big_doc(count);
    // Fills the history before timing starts.
    for (std::size_t step = 0; step < UNDO_LIMIT; ++step) {
        push_undo(app, app.doc);
        app.doc.nodes[(step * 7919) % app.doc.nodes.size()].x += 1.0f;
    }
    app.selection = {1, 2, 3};
    bool back = true;
    for (auto _ : state) {
        undo_redo(app, back);
        // Turns round when the stack being drained is empty, so the loop walks the whole history
        // back and forth however many iterations run.
        if (back ? app.undo.empty() : app.redo.empty()) back = !back;
    }
    state.counters["history_MB"] = history_bytes(app) / 1e6;
}

// 200 edits in turn: nudge one node, add one beside it, change one fill
// colour, delete one node, each on a node spread over the document. Reports
// the history's chunks and how much the resident size grew.
void BM_MixedEdits(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    AppState app;
    app.doc = big_doc(count);
    app.start_page = false;
    const long rss_before = bench::status_kib("VmRSS:");
    std::size_t step = 0;
    for (auto _ : state) {
        const Id target = app.doc.nodes[(step * 7919) % app.doc.nodes.size()].id;
        app.selection = {target};
        switch (step++ % 4) {
        case 0: nudge_selection(app, 10.0f, 0.0f, false); break;
        case 1: add_elements(app, false, 1); break;
        case 2: {
            Doc before = app.doc;
            const NodeList& nodes = app.doc.nodes;
            for (std::size_t i = 0; i < nodes.size(); ++i)
                if (nodes[i].id == target) {
                    app.doc.nodes[i].style.fill = Rgba{200, 40, 40, 255};
                    break;
                }
            record_change(app, std::move(before), false);
            break;
        }
        default: delete_selection(app); break;
        }
    }
    state.counters["history_MB"] = history_bytes(app) / 1e6;
    state.counters["rss_growth_MB"] = static_cast<double>(bench::status_kib("VmRSS:") - rss_before) / 1024.0;
    state.counters["undo_steps"] = static_cast<double>(app.undo.size());
}

BENCHMARK(BM_MixedEdits)->Arg(100000)->Arg(1000000)->Iterations(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PushUndoAfterMovingOneNode)->Arg(1000)->Arg(100000)->Arg(1000000)->Iterations(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoRedo)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace corv

BENCHMARK_MAIN();
