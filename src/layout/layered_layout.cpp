#include "layout/layered_layout.h"

#include <algorithm>
#include <compare>
#include <cstdint>
#include <utility>
#include <vector>

#include "model/id_index.h"

namespace corv {

namespace {

using Index = std::uint32_t;

// Adjacency in one flat array: the neighbours of u are list[start[u] .. start[u + 1]).
struct Adjacency {
    std::vector<Index> start;
    std::vector<Index> list;
};

// The Normal nodes, numbered 0 … n − 1 in node order.
struct NormalNodes {
    std::vector<Index> node_pos;  // position in Doc.nodes by index
    std::vector<Id> ids;          // id by index
};

NormalNodes collect_normal(const Doc& doc) {
    NormalNodes out;
    for (std::size_t p = 0; p < doc.nodes.size(); ++p) {
        if (doc.nodes[p].role != Role::Normal) continue;
        out.node_pos.push_back(static_cast<Index>(p));
        out.ids.push_back(doc.nodes[p].id);
    }
    return out;
}

// Successors in edge order; parallel edges stay duplicated. Ends resolve to the
// first Normal node carrying the id.
Adjacency build_successors(const Doc& doc, const IdIndex& index, Index n) {
    std::vector<std::pair<Index, Index>> arcs;
    arcs.reserve(doc.edges.size());
    for (const Edge& e : doc.edges) {
        if (e.from == e.to) continue;
        const Index u = index.find(e.from);
        const Index v = index.find(e.to);
        if (u == IdIndex::NONE || v == IdIndex::NONE) continue;
        arcs.emplace_back(u, v);
    }
    Adjacency succ;
    succ.start.assign(n + 1, 0);
    for (const auto& [u, v] : arcs) ++succ.start[u + 1];
    for (Index u = 0; u < n; ++u) succ.start[u + 1] += succ.start[u];
    succ.list.resize(arcs.size());
    std::vector<Index> fill(succ.start.begin(), succ.start.end() - 1);
    for (const auto& [u, v] : arcs) succ.list[fill[u]++] = v;
    return succ;
}

// Marks the successor entries that close a cycle. Every copy of a parallel
// edge is examined while its source is on the search path, so all copies of
// one pair get the same verdict: marking entries drops exactly the pairs of
// the back-edge set.
std::vector<bool> find_back_edges(const Adjacency& succ, Index n) {
    enum : std::uint8_t { Unvisited, Open, Finished };
    std::vector<bool> has_pred(n, false);
    for (Index v : succ.list) has_pred[v] = true;
    std::vector<Index> start_order;
    start_order.reserve(n);
    for (Index u = 0; u < n; ++u)
        if (!has_pred[u]) start_order.push_back(u);
    for (Index u = 0; u < n; ++u)
        if (has_pred[u]) start_order.push_back(u);

    std::vector<std::uint8_t> colour(n, Unvisited);
    std::vector<bool> back(succ.list.size(), false);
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
                back[entry] = true;
            } else if (colour[v] == Unvisited) {
                colour[v] = Open;
                stack.emplace_back(v, succ.start[v]);
            }
        }
    }
    return back;
}

// Longest-path layers in Kahn's order; each layer lists its indices in the
// order they left the queue.
std::vector<std::vector<Index>> assign_layers(const Adjacency& succ, const std::vector<bool>& back,
                                              Index n) {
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
    std::vector<std::vector<Index>> layers(count);
    for (Index u : queue) layers[layer[u]].push_back(u);
    return layers;
}

// Predecessors of each index, sources ascending; a parallel edge counts twice.
Adjacency build_predecessors(const Adjacency& succ, const std::vector<bool>& back, Index n) {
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

struct Sizes {
    std::vector<float> cross;
    std::vector<float> main;
};

Sizes sizes_along(const Doc& doc, const NormalNodes& normal, Dir dir) {
    Sizes s;
    s.cross.reserve(normal.node_pos.size());
    s.main.reserve(normal.node_pos.size());
    for (Index p : normal.node_pos) {
        const Node& node = doc.nodes[p];
        s.cross.push_back(dir == Dir::Down ? node.w : node.h);
        s.main.push_back(dir == Dir::Down ? node.h : node.w);
    }
    return s;
}

void pack_first_layer(const std::vector<Index>& layer, const std::vector<float>& cross_size,
                      float s, std::vector<float>& cross) {
    float total = 0.0f;
    for (Index u : layer) total += cross_size[u];
    total = total + s * static_cast<float>(layer.size() - 1);
    float box = -total / 2.0f;
    for (Index u : layer) {
        cross[u] = box + cross_size[u] / 2.0f;
        box = box + cross_size[u] + s;
    }
}

void order_and_sweep(const std::vector<Index>& layer, const Adjacency& pred,
                     const std::vector<float>& cross_size, float s, std::vector<float>& cross) {
    struct Keyed {
        float key;
        Index u;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(layer.size());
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

void layout_layered(Doc& doc, Dir dir) {
    const NormalNodes normal = collect_normal(doc);
    const auto n = static_cast<Index>(normal.ids.size());
    if (n == 0) return;
    // A repeated id names the first Normal node that carries it.
    const IdIndex index(normal.ids);

    const Adjacency succ = build_successors(doc, index, n);
    const std::vector<bool> back = find_back_edges(succ, n);
    const std::vector<std::vector<Index>> layers = assign_layers(succ, back, n);
    const Adjacency pred = build_predecessors(succ, back, n);
    const Sizes size = sizes_along(doc, normal, dir);

    const float s = 44.0f * doc.gap;
    const float t = 52.0f * doc.gap;
    std::vector<float> cross(n, 0.0f);
    std::vector<float> main(n, 0.0f);
    float m = 0.0f;
    for (std::size_t k = 0; k < layers.size(); ++k) {
        const std::vector<Index>& layer = layers[k];
        float depth = size.main[layer.front()];
        for (Index u : layer) depth = std::max(depth, size.main[u]);
        if (k == 0)
            pack_first_layer(layer, size.cross, s, cross);
        else
            order_and_sweep(layer, pred, size.cross, s, cross);
        for (Index u : layer) main[u] = m + depth / 2.0f;
        m = m + depth + t;
    }

    for (Index u = 0; u < n; ++u) {
        Node& node = doc.nodes[normal.node_pos[u]];
        const float cx = dir == Dir::Down ? cross[u] : main[u];
        const float cy = dir == Dir::Down ? main[u] : cross[u];
        node.x = cx - node.w / 2.0f;
        node.y = cy - node.h / 2.0f;
    }
}

}  // namespace corv
