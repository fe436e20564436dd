#include "layout/auto_layout.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>
#include <vector>

#include "layout/layered_layout.h"
#include "layout/mind_layout.h"
#include "layout/timeline_layout.h"
#include "layout/tree_layout.h"

namespace corv {

namespace {

struct Anchor {
    std::size_t pos;  // position in Doc.nodes
    float cx, cy;     // centre before the layout
};

// The root itself: an earlier node of another role may repeat its id.
std::optional<std::size_t> first_normal_node_with_id(const Doc& doc, Id id) {
    for (std::size_t p = 0; p < doc.nodes.size(); ++p)
        if (doc.nodes[p].id == id && doc.nodes[p].role == Role::Normal) return p;
    return std::nullopt;
}

bool has_axis(const Doc& doc) {
    return std::any_of(doc.nodes.begin(), doc.nodes.end(),
                       [](const Node& n) { return n.role == Role::Axis; });
}

std::optional<std::size_t> anchor_position(const Doc& doc) {
    if (doc.kind == DiagramKind::Timeline) {
        for (std::size_t p = 0; p < doc.nodes.size(); ++p)
            if (doc.nodes[p].role == Role::Axis) return p;
    }
    const std::vector<Id> roots = find_roots(doc);
    if (roots.empty()) return std::nullopt;
    return first_normal_node_with_id(doc, roots.front());
}

void run_layout_of_kind(Doc& doc) {
    switch (doc.kind) {
        case DiagramKind::Free:
        case DiagramKind::Flow:
        case DiagramKind::Block: layout_layered(doc, doc.dir); break;
        case DiagramKind::Org: layout_org_chart(doc); break;
        case DiagramKind::Timeline:
            if (has_axis(doc))
                layout_timeline(doc);
            else
                layout_layered(doc, Dir::Right);
            break;
        case DiagramKind::Mind: layout_mind_map(doc); break;
    }
}

}  // namespace

void layout_doc(Doc& doc) {
    if (doc.nodes.empty()) return;

    std::optional<Anchor> anchor;
    if (const auto pos = anchor_position(doc)) {
        const Node& n = doc.nodes[*pos];
        anchor = Anchor{*pos, n.x + n.w / 2.0f, n.y + n.h / 2.0f};
    }

    run_layout_of_kind(doc);

    if (!anchor) return;
    // The layouts never add, remove or reorder nodes: the anchor is still at
    // its position, even when a repeated id would make a lookup ambiguous.
    const Node& moved = doc.nodes[anchor->pos];
    const float dx = anchor->cx - (moved.x + moved.w / 2.0f);
    const float dy = anchor->cy - (moved.y + moved.h / 2.0f);
    for (Node& n : doc.nodes.edit()) {
        n.x = std::round(n.x + dx);
        n.y = std::round(n.y + dy);
    }
}

}  // namespace corv
