#include "layout/auto_layout.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>
#include <vector>

#include "layout/layered_layout.h"
#include "layout/layout_graph.h"
#include "layout/mind_layout.h"
#include "layout/timeline_layout.h"
#include "layout/tree_layout.h"

namespace corv {

namespace {

struct Anchor {
    std::size_t pos;  // node position
    float cx, cy;     // centre before the layout
};

bool has_axis(const LayoutGraph& g) {
    return std::any_of(g.nodes.begin(), g.nodes.end(), [](const LayoutNode& n) { return n.role == Role::Axis; });
}

std::optional<std::size_t> anchor_position(const LayoutGraph& g) {
    if (g.kind == DiagramKind::Timeline) {
        for (std::size_t p = 0; p < g.nodes.size(); ++p)
            if (g.nodes[p].role == Role::Axis) return p;
    }
    // The root itself: an earlier node of another role may repeat its id.
    const std::vector<std::uint32_t> roots = find_roots(g);
    if (roots.empty()) return std::nullopt;
    return roots.front();
}

void run_layout_of_kind(LayoutGraph& g) {
    switch (g.kind) {
        case DiagramKind::Free:
        case DiagramKind::Flow:
        case DiagramKind::Block: layout_layered(g, g.dir); break;
        case DiagramKind::Org: layout_org_chart(g); break;
        case DiagramKind::Timeline:
            if (has_axis(g))
                layout_timeline(g);
            else
                layout_layered(g, Dir::Right);
            break;
        case DiagramKind::Mind: layout_mind_map(g); break;
    }
}

}  // namespace

void layout_doc(Doc& doc) {
    if (doc.nodes.empty()) return;
    LayoutGraph g = layout_graph(doc);

    std::optional<Anchor> anchor;
    if (const auto pos = anchor_position(g)) {
        const LayoutNode& n = g.nodes[*pos];
        anchor = Anchor{*pos, n.x + n.w / 2.0f, n.y + n.h / 2.0f};
    }

    run_layout_of_kind(g);

    if (anchor) {
        // The layouts never add, remove or reorder nodes: the anchor is still
        // at its position, even when a repeated id would make a lookup ambiguous.
        const LayoutNode& moved = g.nodes[anchor->pos];
        const float dx = anchor->cx - (moved.x + moved.w / 2.0f);
        const float dy = anchor->cy - (moved.y + moved.h / 2.0f);
        for (LayoutNode& n : g.nodes) {
            n.x = std::round(n.x + dx);
            n.y = std::round(n.y + dy);
        }
    }
    write_back(g, doc);
}

}  // namespace corv
