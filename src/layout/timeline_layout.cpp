#include "layout/timeline_layout.h"

#include <algorithm>
#include <compare>
#include <cstdint>
#include <vector>

#include "model/id_index.h"
#include "model/doc_ops.h"

namespace corv {

namespace {

using Index = std::uint32_t;
constexpr Index NONE = IdIndex::NONE;

struct Milestone {
    Index pos;  // position in Doc.nodes
    float key;  // centre x before the layout
};

std::vector<Milestone> sorted_milestones(const Doc& doc) {
    std::vector<Milestone> out;
    for (std::size_t p = 0; p < doc.nodes.size(); ++p) {
        const Node& node = doc.nodes[p];
        if (node.role == Role::Milestone)
            out.push_back({static_cast<Index>(p), node.x + node.w / 2.0f});
    }
    std::stable_sort(out.begin(), out.end(), [](const Milestone& a, const Milestone& b) {
        return std::is_lt(std::strong_order(a.key, b.key));
    });
    return out;
}

// For each node position, the node that labels the milestone with that id:
// the other end of the first edge in edge order that touches the id and
// leads to an existing Normal node (the first node carrying the other id).
// One pass over the edges gives every milestone the same answer as searching
// the edges from the start for each.
std::vector<Index> find_labels(const Doc& doc, const IdIndex& index,
                               const std::vector<Milestone>& milestones) {
    std::vector<Index> label_of_node(doc.nodes.size(), NONE);
    std::vector<bool> wanted(doc.nodes.size(), false);
    for (const Milestone& m : milestones) wanted[index.find(doc.nodes[m.pos].id)] = true;
    auto normal_at = [&](Id id) {
        const Index p = index.find(id);
        return p != NONE && doc.nodes[p].role == Role::Normal ? p : NONE;
    };
    for (const Edge& e : doc.edges) {
        if (e.from == e.to) continue;
        const Index from = index.find(e.from);
        const Index to = index.find(e.to);
        if (from != NONE && wanted[from] && label_of_node[from] == NONE)
            label_of_node[from] = normal_at(e.to);
        if (to != NONE && wanted[to] && label_of_node[to] == NONE)
            label_of_node[to] = normal_at(e.from);
    }
    // Labels are keyed by the id's first node; a milestone reads its own id.
    std::vector<Index> labels;
    labels.reserve(milestones.size());
    for (const Milestone& m : milestones)
        labels.push_back(label_of_node[index.find(doc.nodes[m.pos].id)]);
    return labels;
}

}  // namespace

void layout_timeline(Doc& doc) {
    const auto axis_it = std::find_if(doc.nodes.begin(), doc.nodes.end(),
                                      [](const Node& n) { return n.role == Role::Axis; });
    if (axis_it == doc.nodes.end()) return;
    const auto axis_pos = static_cast<std::size_t>(axis_it - doc.nodes.begin());

    const IdIndex index(node_ids(doc.nodes));
    const std::vector<Milestone> milestones = sorted_milestones(doc);
    const std::vector<Index> labels = find_labels(doc, index, milestones);

    float g = 0.0f;
    bool any_label = false;
    for (Index label : labels) {
        if (label == NONE) continue;
        g = any_label ? std::max(g, doc.nodes[label].w) : doc.nodes[label].w;
        any_label = true;
    }
    const float gap = doc.gap;
    const float step = std::max(110.0f, std::max(0.62f * g, 0.5f * g + 24.0f) + 20.0f * gap);
    const Node& axis = doc.nodes[axis_pos];
    const float axis_x = axis.x;
    const float cy = axis.y + axis.h / 2.0f;
    const float d = std::max(gap, 0.6f) * 42.0f;

    for (std::size_t i = 0; i < milestones.size(); ++i) {
        const float cx = axis_x + 70.0f + static_cast<float>(i) * step;
        Node& m = doc.nodes[milestones[i].pos];
        m.x = cx - m.w / 2.0f;
        m.y = cy - m.h / 2.0f;
        if (labels[i] == NONE) continue;
        Node& label = doc.nodes[labels[i]];
        label.x = cx - label.w / 2.0f;
        label.y = i % 2 == 0 ? cy - d - label.h : cy + d;
    }

    const float count = static_cast<float>(std::max<std::size_t>(milestones.size(), 1) - 1);
    doc.nodes[axis_pos].w = step * count + 140.0f;
}

}  // namespace corv
