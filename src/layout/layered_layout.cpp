#include "layout/layered_layout.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "layout/float_key_sort.h"
#include "layout/prefetch.h"

namespace corv {

namespace {

using Index = std::uint32_t;
constexpr Index NONE = LayoutGraph::NONE;

// A successor entry that carries where the successor's own entries lie, so
// that the walks below step from node to node without a separate lookup.
struct Arc {
    Index v;
    Index begin, end;
};

// Successors in one flat array: those of u are arcs[start[u] .. start[u + 1]),
// in edge order; parallel edges stay duplicated.
struct Successors {
    std::vector<Index> start;
    std::vector<Arc> arcs;
};

// Ends resolve to the first Normal node carrying the id, numbered 0 … n − 1
// in node order; when every node is Normal that is the first node itself.
Successors build_successors(const LayoutGraph& g, const std::vector<Index>& normal_of_first, Index n) {
    const bool all_normal = n == g.nodes.size();
    const auto end_of = [&](Index first) {
        return all_normal || first == NONE ? first : normal_of_first[first];
    };
    Successors succ;
    succ.start.assign(n + 1, 0);
    for (const LayoutEdge& e : g.edges) {
        if (e.self_loop()) continue;
        const Index u = end_of(e.from_pos);
        if (u != NONE && end_of(e.to_pos) != NONE) ++succ.start[u + 1];
    }
    for (Index u = 0; u < n; ++u) succ.start[u + 1] += succ.start[u];
    succ.arcs.resize(succ.start[n]);
    std::vector<Index> fill(succ.start.begin(), succ.start.end() - 1);
    for (const LayoutEdge& e : g.edges) {
        if (e.self_loop()) continue;
        const Index u = end_of(e.from_pos);
        const Index v = end_of(e.to_pos);
        if (u != NONE && v != NONE) succ.arcs[fill[u]++].v = v;
    }
    for (Arc& a : succ.arcs) {
        a.begin = succ.start[a.v];
        a.end = succ.start[a.v + 1];
    }
    return succ;
}

// Marks the successor entries that close a cycle. Every copy of a parallel
// edge is examined while its source is on the search path, so all copies of
// one pair get the same verdict: marking entries drops exactly the pairs of
// the back-edge set.
std::vector<std::uint8_t> find_back_edges(const Successors& succ, Index n) {
    enum : std::uint8_t { Unvisited, Open, Finished };
    std::vector<std::uint8_t> colour(n, Unvisited);
    for (const Arc& a : succ.arcs) colour[a.v] = Open;  // for now: has a predecessor
    std::vector<Index> start_order;
    start_order.reserve(n);
    for (Index u = 0; u < n; ++u)
        if (colour[u] == Unvisited) start_order.push_back(u);
    for (Index u = 0; u < n; ++u)
        if (colour[u] != Unvisited) start_order.push_back(u);
    std::fill(colour.begin(), colour.end(), Unvisited);

    std::vector<std::uint8_t> back(succ.arcs.size(), 0);
    struct Frame {
        Index u, begin, next, end;  // next: the entry of u to examine
    };
    std::vector<Frame> stack;
    for (Index root : start_order) {
        if (colour[root] != Unvisited) continue;
        colour[root] = Open;
        stack.push_back({root, succ.start[root], succ.start[root], succ.start[root + 1]});
        while (!stack.empty()) {
            Frame& top = stack.back();
            if (top.next == top.begin) {
                // Just opened: the later children are fetched while the first one is searched.
                for (Index e = top.next; e < top.end; ++e) {
                    prefetch(succ.arcs, succ.arcs[e].begin);
                    prefetch(&colour[succ.arcs[e].v]);
                }
            }
            if (top.next == top.end) {
                colour[top.u] = Finished;
                stack.pop_back();
                continue;
            }
            const Index entry = top.next++;
            const Arc& a = succ.arcs[entry];
            if (colour[a.v] == Open) {
                back[entry] = 1;
            } else if (colour[a.v] == Unvisited) {
                colour[a.v] = Open;
                stack.push_back({a.v, a.begin, a.begin, a.end});
            }
        }
    }
    return back;
}

// Longest-path layers in Kahn's order. The nodes are renumbered by rank:
// layer after layer, each in the order its nodes left the queue.
struct Layers {
    std::vector<Index> start;  // layer k holds the ranks start[k] .. start[k + 1]
    std::vector<Index> node;   // per rank: the node
    std::vector<Index> rank;   // per node
};

Layers assign_layers(const Successors& succ, const std::vector<std::uint8_t>& back, Index n) {
    struct State {
        Index in_degree = 0;
        Index layer = 0;
    };
    std::vector<State> state(n);
    for (std::size_t e = 0; e < succ.arcs.size(); ++e) {
        if (e + 32 < succ.arcs.size()) prefetch(&state[succ.arcs[e + 32].v]);
        if (!back[e]) ++state[succ.arcs[e].v].in_degree;
    }
    struct Queued {
        Index u, begin, end, layer;
    };
    std::vector<Queued> queue;
    queue.reserve(n);
    for (Index u = 0; u < n; ++u)
        if (state[u].in_degree == 0) queue.push_back({u, succ.start[u], succ.start[u + 1], 0});
    // A node is queued once its last predecessor has been taken, so the
    // layer it is queued with is final. Queued nodes wait their turn long
    // enough for their entries, and then their successors' states, to be
    // fetched ahead.
    constexpr std::size_t AHEAD = 24;
    for (std::size_t head = 0; head < queue.size(); ++head) {
        if (head + 2 * AHEAD < queue.size()) prefetch(succ.arcs, queue[head + 2 * AHEAD].begin);
        if (head + AHEAD < queue.size()) {
            const Queued& later = queue[head + AHEAD];
            for (Index e = later.begin; e < later.end; ++e) prefetch(&state[succ.arcs[e].v]);
        }
        const Queued q = queue[head];
        for (Index e = q.begin; e < q.end; ++e) {
            if (back[e]) continue;
            const Arc& a = succ.arcs[e];
            State& s = state[a.v];
            s.layer = std::max(s.layer, q.layer + 1);
            if (--s.in_degree == 0) queue.push_back({a.v, a.begin, a.end, s.layer});
        }
    }
    Index count = 0;
    for (const Queued& q : queue) count = std::max(count, q.layer + 1);
    Layers layers;
    layers.start.assign(count + 1, 0);
    for (const Queued& q : queue) ++layers.start[q.layer + 1];
    for (Index k = 0; k < count; ++k) layers.start[k + 1] += layers.start[k];
    layers.node.resize(queue.size());
    layers.rank.resize(n);
    std::vector<Index> fill(layers.start.begin(), layers.start.end() - 1);
    for (const Queued& q : queue) {
        const Index r = fill[q.layer]++;
        layers.node[r] = q.u;
        layers.rank[q.u] = r;
    }
    return layers;
}

// Predecessors by rank, as ranks; the sources in ascending node order, a
// parallel edge counted twice.
struct Predecessors {
    std::vector<Index> start;
    std::vector<Index> list;
};

Predecessors build_predecessors(const Successors& succ, const std::vector<std::uint8_t>& back,
                                const Layers& layers, Index n) {
    Predecessors pred;
    pred.start.assign(n + 1, 0);
    for (std::size_t e = 0; e < succ.arcs.size(); ++e) {
        if (e + 16 < succ.arcs.size()) prefetch(&layers.rank[succ.arcs[e + 16].v]);
        if (!back[e]) ++pred.start[layers.rank[succ.arcs[e].v] + 1];
    }
    for (Index r = 0; r < n; ++r) pred.start[r + 1] += pred.start[r];
    pred.list.resize(pred.start[n]);
    std::vector<Index> fill(pred.start.begin(), pred.start.end() - 1);
    constexpr std::size_t AHEAD = 16;
    const std::size_t arcs = succ.arcs.size();
    for (Index u = 0; u < n; ++u) {
        const Index ru = layers.rank[u];
        for (Index e = succ.start[u]; e < succ.start[u + 1]; ++e) {
            if (e + AHEAD < arcs) prefetch(&layers.rank[succ.arcs[e + AHEAD].v]);
            if (!back[e]) pred.list[fill[layers.rank[succ.arcs[e].v]]++] = ru;
        }
    }
    return pred;
}

// Ranks first .. last of one layer.
struct Layer {
    Index first, last;
};

void pack_first_layer(Layer layer, const std::vector<float>& cross_size, float s, std::vector<float>& cross) {
    float total = 0.0f;
    for (Index r = layer.first; r < layer.last; ++r) total += cross_size[r];
    total = total + s * static_cast<float>(layer.last - layer.first - 1);
    float box = -total / 2.0f;
    for (Index r = layer.first; r < layer.last; ++r) {
        cross[r] = box + cross_size[r] / 2.0f;
        box = box + cross_size[r] + s;
    }
}

struct Keyed {
    float key;
    Index r;
};

void order_and_sweep(Layer layer, const Predecessors& pred, const std::vector<float>& cross_size, float s,
                     std::vector<float>& cross, std::vector<Keyed>& keyed, std::vector<Keyed>& scratch) {
    keyed.clear();
    for (Index r = layer.first; r < layer.last; ++r) {
        // The mean adds the predecessors in ascending node order.
        float sum = 0.0f;
        for (Index e = pred.start[r]; e < pred.start[r + 1]; ++e) sum += cross[pred.list[e]];
        const auto count = static_cast<float>(pred.start[r + 1] - pred.start[r]);
        keyed.push_back({sum / count, r});
    }
    stable_sort_by_float_key(keyed, [](const Keyed& k) { return k.key; }, scratch);
    for (std::size_t i = 0; i < keyed.size(); ++i) {
        const Index r = keyed[i].r;
        if (i == 0) {
            cross[r] = keyed[i].key;
            continue;
        }
        const Index prev = keyed[i - 1].r;
        const float pushed = cross[prev] + cross_size[prev] / 2.0f + s + cross_size[r] / 2.0f;
        cross[r] = std::max(keyed[i].key, pushed);
    }
}

}  // namespace

void layout_layered(LayoutGraph& g, Dir dir) {
    // The Normal nodes, numbered 0 … n − 1 in node order; a repeated id
    // names the first Normal node that carries it.
    std::vector<Index> node_pos;
    std::vector<Index> normal_of_first(g.nodes.size(), NONE);
    for (std::size_t p = 0; p < g.nodes.size(); ++p) {
        if (g.nodes[p].role != Role::Normal) continue;
        Index& first = normal_of_first[g.first[p]];
        if (first == NONE) first = static_cast<Index>(node_pos.size());
        node_pos.push_back(static_cast<Index>(p));
    }
    const auto n = static_cast<Index>(node_pos.size());
    if (n == 0) return;

    const Successors succ = build_successors(g, normal_of_first, n);
    const std::vector<std::uint8_t> back = find_back_edges(succ, n);
    const Layers layers = assign_layers(succ, back, n);
    const Predecessors pred = build_predecessors(succ, back, layers, n);
    // Sizes by rank.
    std::vector<float> cross_size(n), main_size(n);
    for (Index u = 0; u < n; ++u) {
        const LayoutNode& node = g.nodes[node_pos[u]];
        const Index r = layers.rank[u];
        cross_size[r] = dir == Dir::Down ? node.w : node.h;
        main_size[r] = dir == Dir::Down ? node.h : node.w;
    }

    const float s = 44.0f * g.gap;
    const float t = 52.0f * g.gap;
    std::vector<float> cross(n, 0.0f);
    std::vector<float> main(n);
    std::vector<Keyed> keyed, scratch;
    float m = 0.0f;
    for (std::size_t k = 0; k + 1 < layers.start.size(); ++k) {
        const Layer layer{layers.start[k], layers.start[k + 1]};
        float depth = main_size[layer.first];
        for (Index r = layer.first; r < layer.last; ++r) depth = std::max(depth, main_size[r]);
        if (k == 0)
            pack_first_layer(layer, cross_size, s, cross);
        else
            order_and_sweep(layer, pred, cross_size, s, cross, keyed, scratch);
        std::fill(main.begin() + layer.first, main.begin() + layer.last, m + depth / 2.0f);
        m = m + depth + t;
    }

    for (Index u = 0; u < n; ++u) {
        LayoutNode& node = g.nodes[node_pos[u]];
        const Index r = layers.rank[u];
        const float cx = dir == Dir::Down ? cross[r] : main[r];
        const float cy = dir == Dir::Down ? main[r] : cross[r];
        node.x = cx - node.w / 2.0f;
        node.y = cy - node.h / 2.0f;
    }
}

void layout_layered(Doc& doc, Dir dir) {
    LayoutGraph g = layout_graph(doc);
    layout_layered(g, dir);
    write_back(g, doc);
}

}  // namespace corv
