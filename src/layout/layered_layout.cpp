#include "layout/layered_layout.h"

#include <algorithm>
#include <compare>
#include <cstdint>
#include <utility>
#include <vector>

#include <span>

namespace corv {

namespace {

using Index = std::uint32_t;
constexpr Index NONE = LayoutGraph::NONE;

// Adjacency in one flat array: the neighbours of u are list[start[u] .. start[u + 1]).
struct Adjacency {
    std::vector<Index> start;
    std::vector<Index> list;
};

// Successors in edge order; parallel edges stay duplicated. Ends resolve to the
// first Normal node carrying the id, numbered 0 … n − 1 in node order.
Adjacency build_successors(const LayoutGraph& g, const std::vector<Index>& normal_of_first, Index n) {
    const auto end_of = [&](Index first) { return first == NONE ? NONE : normal_of_first[first]; };
    Adjacency succ;
    succ.start.assign(n + 1, 0);
    for (const LayoutEdge& e : g.edges) {
        if (e.self_loop()) continue;
        const Index u = end_of(e.from_pos);
        if (u != NONE && end_of(e.to_pos) != NONE) ++succ.start[u + 1];
    }
    for (Index u = 0; u < n; ++u) succ.start[u + 1] += succ.start[u];
    succ.list.resize(succ.start[n]);
    std::vector<Index> fill(succ.start.begin(), succ.start.end() - 1);
    for (const LayoutEdge& e : g.edges) {
        if (e.self_loop()) continue;
        const Index u = end_of(e.from_pos);
        const Index v = end_of(e.to_pos);
        if (u != NONE && v != NONE) succ.list[fill[u]++] = v;
    }
    return succ;
}

// Marks the successor entries that close a cycle. Every copy of a parallel
// edge is examined while its source is on the search path, so all copies of
// one pair get the same verdict: marking entries drops exactly the pairs of
// the back-edge set.
std::vector<std::uint8_t> find_back_edges(const Adjacency& succ, Index n) {
    enum : std::uint8_t { Unvisited, Open, Finished };
    std::vector<std::uint8_t> has_pred(n, 0);
    for (Index v : succ.list) has_pred[v] = 1;
    std::vector<Index> start_order;
    start_order.reserve(n);
    for (Index u = 0; u < n; ++u)
        if (!has_pred[u]) start_order.push_back(u);
    for (Index u = 0; u < n; ++u)
        if (has_pred[u]) start_order.push_back(u);

    std::vector<std::uint8_t> colour(n, Unvisited);
    std::vector<std::uint8_t> back(succ.list.size(), 0);
    std::vector<std::pair<Index, Index>> stack;  // (index, next entry in succ.list)
    for (Index root : start_order) {
        if (colour[root] != Unvisited) continue;
        colour[root] = Open;
        stack.emplace_back(root, succ.start[root]);
        while (!stack.empty()) {
            auto& [u, pos] = stack.back();
            if (pos == succ.start[u + 1]) {
                colour[u] = Finished;
                stack.pop_back();
                continue;
            }
            const Index entry = pos++;
            const Index v = succ.list[entry];
            if (colour[v] == Open) {
                back[entry] = 1;
            } else if (colour[v] == Unvisited) {
                colour[v] = Open;
                stack.emplace_back(v, succ.start[v]);
            }
        }
    }
    return back;
}

// Longest-path layers in Kahn's order: layer k lists its indices, in the
// order they left the queue, at list[start[k] .. start[k + 1]).
Adjacency assign_layers(const Adjacency& succ, const std::vector<std::uint8_t>& back, Index n) {
    std::vector<Index> in_degree(n, 0);
    for (std::size_t e = 0; e < succ.list.size(); ++e)
        if (!back[e]) ++in_degree[succ.list[e]];
    std::vector<Index> queue;
    queue.reserve(n);
    for (Index u = 0; u < n; ++u)
        if (in_degree[u] == 0) queue.push_back(u);
    std::vector<Index> layer(n, 0);
    for (std::size_t head = 0; head < queue.size(); ++head) {
        const Index u = queue[head];
        for (Index e = succ.start[u]; e < succ.start[u + 1]; ++e) {
            if (back[e]) continue;
            const Index v = succ.list[e];
            layer[v] = std::max(layer[v], layer[u] + 1);
            if (--in_degree[v] == 0) queue.push_back(v);
        }
    }
    Index count = 0;
    for (Index u = 0; u < n; ++u) count = std::max(count, layer[u] + 1);
    Adjacency layers;
    layers.start.assign(count + 1, 0);
    for (Index u : queue) ++layers.start[layer[u] + 1];
    for (Index k = 0; k < count; ++k) layers.start[k + 1] += layers.start[k];
    layers.list.resize(queue.size());
    std::vector<Index> fill(layers.start.begin(), layers.start.end() - 1);
    for (Index u : queue) layers.list[fill[layer[u]]++] = u;
    return layers;
}

// Predecessors of each index, sources ascending; a parallel edge counts twice.
Adjacency build_predecessors(const Adjacency& succ, const std::vector<std::uint8_t>& back, Index n) {
    Adjacency pred;
    pred.start.assign(n + 1, 0);
    for (std::size_t e = 0; e < succ.list.size(); ++e)
        if (!back[e]) ++pred.start[succ.list[e] + 1];
    for (Index u = 0; u < n; ++u) pred.start[u + 1] += pred.start[u];
    pred.list.resize(pred.start[n]);
    std::vector<Index> fill(pred.start.begin(), pred.start.end() - 1);
    for (Index u = 0; u < n; ++u)
        for (Index e = succ.start[u]; e < succ.start[u + 1]; ++e)
            if (!back[e]) pred.list[fill[succ.list[e]]++] = u;
    return pred;
}

using Layer = std::span<const Index>;

void pack_first_layer(Layer layer, const std::vector<float>& cross_size, float s, std::vector<float>& cross) {
    float total = 0.0f;
    for (Index u : layer) total += cross_size[u];
    total = total + s * static_cast<float>(layer.size() - 1);
    float box = -total / 2.0f;
    for (Index u : layer) {
        cross[u] = box + cross_size[u] / 2.0f;
        box = box + cross_size[u] + s;
    }
}

struct Keyed {
    float key;
    Index u;
};

void order_and_sweep(Layer layer, const Adjacency& pred, const std::vector<float>& cross_size, float s,
                     std::vector<float>& cross, std::vector<Keyed>& keyed) {
    keyed.clear();
    for (Index u : layer) {
        // The mean adds the predecessors in ascending index order.
        float sum = 0.0f;
        for (Index e = pred.start[u]; e < pred.start[u + 1]; ++e) sum += cross[pred.list[e]];
        const auto count = static_cast<float>(pred.start[u + 1] - pred.start[u]);
        keyed.push_back({sum / count, u});
    }
    if (keyed.size() >= 2)
        std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
            return std::is_lt(std::strong_order(a.key, b.key));
        });
    for (std::size_t i = 0; i < keyed.size(); ++i) {
        const Index u = keyed[i].u;
        if (i == 0) {
            cross[u] = keyed[i].key;
            continue;
        }
        const Index prev = keyed[i - 1].u;
        const float pushed = cross[prev] + cross_size[prev] / 2.0f + s + cross_size[u] / 2.0f;
        cross[u] = std::max(keyed[i].key, pushed);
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

    const Adjacency succ = build_successors(g, normal_of_first, n);
    const std::vector<std::uint8_t> back = find_back_edges(succ, n);
    const Adjacency layers = assign_layers(succ, back, n);
    const Adjacency pred = build_predecessors(succ, back, n);
    std::vector<float> cross_size, main_size;
    cross_size.reserve(n);
    main_size.reserve(n);
    for (Index p : node_pos) {
        const LayoutNode& node = g.nodes[p];
        cross_size.push_back(dir == Dir::Down ? node.w : node.h);
        main_size.push_back(dir == Dir::Down ? node.h : node.w);
    }

    const float s = 44.0f * g.gap;
    const float t = 52.0f * g.gap;
    std::vector<float> cross(n, 0.0f);
    std::vector<float> main(n, 0.0f);
    std::vector<Keyed> keyed;
    float m = 0.0f;
    for (std::size_t k = 0; k + 1 < layers.start.size(); ++k) {
        const Layer layer(layers.list.data() + layers.start[k], layers.start[k + 1] - layers.start[k]);
        float depth = main_size[layer.front()];
        for (Index u : layer) depth = std::max(depth, main_size[u]);
        if (k == 0)
            pack_first_layer(layer, cross_size, s, cross);
        else
            order_and_sweep(layer, pred, cross_size, s, cross, keyed);
        for (Index u : layer) main[u] = m + depth / 2.0f;
        m = m + depth + t;
    }

    for (Index u = 0; u < n; ++u) {
        LayoutNode& node = g.nodes[node_pos[u]];
        const float cx = dir == Dir::Down ? cross[u] : main[u];
        const float cy = dir == Dir::Down ? main[u] : cross[u];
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
