/*
 * Snapshots a document into arrays by node position for a layout to change, then carries the
 * results back by those positions, so nodes must not be added, removed or reordered in between.
 */
#include "layout/layout_graph.h"

#include <bit>
#include <utility>

namespace corv {

LayoutGraph layout_graph(const Doc& doc) {
    LayoutGraph g;
    g.doc = &doc;
    g.kind = doc.kind;
    g.dir = doc.dir;
    g.gap = doc.gap;
    std::vector<Id> ids;
    ids.reserve(doc.nodes.size());
    g.nodes.reserve(doc.nodes.size());
    for (const Node& n : doc.nodes) {
        ids.push_back(n.id);
        g.nodes.push_back({n.x, n.y, n.w, n.h, n.role});
    }
    g.index = IdIndex(ids);
    g.first.reserve(ids.size());
    // Ids 7, 9, 7 give 0, 1, 0.
    for (Id id : ids) g.first.push_back(g.index.find(id));
    g.edges.reserve(doc.edges.size());
    for (const Edge& e : doc.edges) g.edges.push_back({g.index.find(e.from), g.index.find(e.to)});
    return g;
}

void write_back(const LayoutGraph& graph, Doc& doc) {
    // Unlike ==, identical NaN bits count as unchanged, while 0.0 and -0.0 differ.
    const auto same = [](float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); };
    // Comparing through a const view leaves mutable access to the changed nodes.
    const auto& nodes = std::as_const(doc.nodes);
    for (std::size_t p = 0; p < graph.nodes.size(); ++p) {
        const LayoutNode& to = graph.nodes[p];
        const Node& from = nodes[p];
        if (same(from.x, to.x) && same(from.y, to.y) && same(from.w, to.w)) continue;
        Node& n = doc.nodes[p];
        n.x = to.x;
        n.y = to.y;
        n.w = to.w;
    }
}

}  // namespace corv
