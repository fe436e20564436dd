#include "layout/timeline_layout.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "layout/float_key_sort.h"

namespace corv {

namespace {

using Index = std::uint32_t;
constexpr Index NONE = LayoutGraph::NONE;

struct Milestone {
    Index pos;  // node position
    float key;  // centre x before the layout
};

std::vector<Milestone> sorted_milestones(const LayoutGraph& g) {
    std::vector<Milestone> out;
    for (std::size_t p = 0; p < g.nodes.size(); ++p) {
        const LayoutNode& node = g.nodes[p];
        if (node.role == Role::Milestone) out.push_back({static_cast<Index>(p), node.x + node.w / 2.0f});
    }
    std::vector<Milestone> scratch;
    stable_sort_by_float_key(out, [](const Milestone& m) { return m.key; }, scratch);
    return out;
}

// For each first-node position, the node that labels the milestone with that
// id: the other end of the first edge in edge order that touches the id and
// leads to an existing Normal node (the first node carrying the other id).
// One pass over the edges gives every milestone the same answer as searching
// the edges from the start for each.
std::vector<Index> find_labels(const LayoutGraph& g, const std::vector<Milestone>& milestones) {
    std::vector<Index> label_of_node(g.nodes.size(), NONE);
    std::vector<std::uint8_t> wanted(g.nodes.size(), 0);
    for (const Milestone& m : milestones) wanted[g.first[m.pos]] = 1;
    const auto normal_at = [&](Index p) { return p != NONE && g.nodes[p].role == Role::Normal ? p : NONE; };
    for (const LayoutEdge& e : g.edges) {
        if (e.self_loop()) continue;
        const Index from = e.from_pos;
        const Index to = e.to_pos;
        if (from != NONE && wanted[from] && label_of_node[from] == NONE) label_of_node[from] = normal_at(to);
        if (to != NONE && wanted[to] && label_of_node[to] == NONE) label_of_node[to] = normal_at(from);
    }
    // Labels are keyed by the id's first node; a milestone reads its own id.
    std::vector<Index> labels;
    labels.reserve(milestones.size());
    for (const Milestone& m : milestones) labels.push_back(label_of_node[g.first[m.pos]]);
    return labels;
}

}  // namespace

void layout_timeline(LayoutGraph& g) {
    const auto axis_it = std::find_if(g.nodes.begin(), g.nodes.end(),
                                      [](const LayoutNode& n) { return n.role == Role::Axis; });
    if (axis_it == g.nodes.end()) return;
    const auto axis_pos = static_cast<std::size_t>(axis_it - g.nodes.begin());

    const std::vector<Milestone> milestones = sorted_milestones(g);
    const std::vector<Index> labels = find_labels(g, milestones);

    float widest = 0.0f;
    bool any_label = false;
    for (Index label : labels) {
        if (label == NONE) continue;
        widest = any_label ? std::max(widest, g.nodes[label].w) : g.nodes[label].w;
        any_label = true;
    }
    const float gap = g.gap;
    const float step = std::max(110.0f, std::max(0.62f * widest, 0.5f * widest + 24.0f) + 20.0f * gap);
    const LayoutNode& axis = g.nodes[axis_pos];
    const float axis_x = axis.x;
    const float cy = axis.y + axis.h / 2.0f;
    const float d = std::max(gap, 0.6f) * 42.0f;

    for (std::size_t i = 0; i < milestones.size(); ++i) {
        const float cx = axis_x + 70.0f + static_cast<float>(i) * step;
        LayoutNode& m = g.nodes[milestones[i].pos];
        m.x = cx - m.w / 2.0f;
        m.y = cy - m.h / 2.0f;
        if (labels[i] == NONE) continue;
        LayoutNode& label = g.nodes[labels[i]];
        label.x = cx - label.w / 2.0f;
        label.y = i % 2 == 0 ? cy - d - label.h : cy + d;
    }

    const float count = static_cast<float>(std::max<std::size_t>(milestones.size(), 1) - 1);
    g.nodes[axis_pos].w = step * count + 140.0f;
}

void layout_timeline(Doc& doc) {
    LayoutGraph g = layout_graph(doc);
    layout_timeline(g);
    write_back(g, doc);
}

}  // namespace corv
