/*
 * Works out the look and place of new elements and opens the text edit on one. Styles come from
 * the document's connectors and theme, the placing helpers change only the x and y of the node
 * they are given, and edit_new_element alone touches the AppState. A node needs its width and
 * height before it is centred or moved to a free spot.
 */
#include "app/new_element_rules.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "app/text_edit_ops.h"
#include "model/colors.h"
#include "model/doc_ops.h"
#include "model/themes.h"

namespace corv {

namespace {

constexpr float PROBE_MARGIN = 10.0f;
constexpr float SEARCH_STEP = 20.0f;
constexpr int SEARCH_MOVES = 60;

struct Box {
    float left, top, right, bottom;
};

// Since touching counts as taken, a free spot leaves more than PROBE_MARGIN to a neighbour on at
// least one axis.
Box probe_of(const Node& n) {
    return {n.x - PROBE_MARGIN, n.y - PROBE_MARGIN, n.x + n.w + PROBE_MARGIN, n.y + n.h + PROBE_MARGIN};
}

// Touching edges count.
bool touches(const Node& n, const Box& probe) {
    return n.y <= probe.bottom && n.x <= probe.right && n.x + n.w >= probe.left && n.y + n.h >= probe.top;
}

}  // namespace

// The two passes are separate so that a connector into `reference` wins even when one out of it
// comes earlier in the list.
EdgeStyle new_connector_style(const Doc& doc, Id reference) {
    const EdgeList& edges = doc.edges;
    const Edge* tmpl = nullptr;
    for (const Edge& e : edges) {
        if (e.to == reference) {
            tmpl = &e;
            break;
        }
    }
    if (!tmpl) {
        for (const Edge& e : edges) {
            if (e.from == reference) {
                tmpl = &e;
                break;
            }
        }
    }
    if (!tmpl && !edges.empty()) tmpl = &edges.front();
    if (tmpl) {
        EdgeStyle style = tmpl->style;
        // Only the width is overridden. The first connector of a mind map gets 2.0 from the
        // defaults below, later ones 1.8.
        if (doc.kind == DiagramKind::Mind) style.width = 1.8f;
        return style;
    }
    EdgeStyle style;
    style.color = theme_connector(doc);
    style.font_size = 12.0f;
    style.routing = doc.kind == DiagramKind::Mind ? Routing::Curved : Routing::Orthogonal;
    style.width = doc.kind == DiagramKind::Mind ? 2.0f : 1.6f;
    style.arrow_end = doc.kind != DiagramKind::Org && doc.kind != DiagramKind::Mind;
    return style;
}

void move_to_free_spot(const NodeList& existing, Node& node, SearchAxis axis) {
    // One pass keeps only the nodes the probe can meet anywhere along its
    // path; the moves then test those few. The path is widened by a unit so
    // that the rounding of repeated steps cannot leave out a node at its end.
    Box sweep = probe_of(node);
    // 20 * 60 + 1 = 1201 units past the starting probe.
    const float reach = SEARCH_STEP * SEARCH_MOVES + 1.0f;
    (axis == SearchAxis::X ? sweep.right : sweep.bottom) += reach;
    std::vector<const Node*> near;
    for (const Node& n : existing)
        if (touches(n, sweep)) near.push_back(&n);

    // `existing` must not hold the node itself, or its own box would count as taken. With a 100
    // wide node at x = 0 and a new one on the same spot, the probe's left edge must pass 100, so
    // the new node stops at x = 120 after 6 moves. After the 60th move it stays there even if the
    // spot is taken.
    for (int moves = 0;; ++moves) {
        const Box probe = probe_of(node);
        const bool taken = std::any_of(near.begin(), near.end(), [&](const Node* n) { return touches(*n, probe); });
        if (!taken || moves == SEARCH_MOVES) return;
        (axis == SearchAxis::X ? node.x : node.y) += SEARCH_STEP;
    }
}

Vec2 view_centre(const View& view) {
    const Rect& r = view.canvas_rect;
    // Written as a negated test so that a NaN size also returns the origin.
    if (!(r.width() > 0.0f) || !(r.height() > 0.0f)) return {};
    // The pan counts from the canvas's corner. A canvas from (100, 50) to (900, 650) with pan (40,
    // 0) and zoom 2 gives (500 - 140, 350 - 50) / 2 = (180, 150).
    return ((r.min + r.max) / 2.0f - (view.pan + r.min)) / view.zoom;
}

Rgba theme_level_fill(const Doc& doc, std::size_t level) { return theme_of(doc.theme).levels[std::min<std::size_t>(level, 3)]; }
Rgba theme_stroke(const Doc& doc) { return theme_of(doc.theme).stroke; }
Rgba theme_connector(const Doc& doc) { return theme_of(doc.theme).connector; }

Style plain_level_style(const Doc& doc, std::size_t level) {
    Style s;
    s.fill = theme_level_fill(doc, level);
    s.stroke = theme_stroke(doc);
    s.text = text_color_on(s.fill);
    s.stroke_width = 1.5f;
    s.font_size = 14.0f;
    return s;
}

void centre_box(Node& node, Vec2 centre) {
    node.x = centre.x - node.w / 2.0f;
    node.y = centre.y - node.h / 2.0f;
}

void snap_box_to_grid(Node& node) {
    node.x = std::round(node.x / 10.0f) * 10.0f;
    node.y = std::round(node.y / 10.0f) * 10.0f;
}

void edit_new_element(AppState& app, Id node) {
    finish_text_edit(app);
    // Looked up after the running edit is finished, since that may change the document; if the
    // node is gone, no edit starts.
    const Node* n = find_node(std::as_const(app.doc), node);
    if (!n) return;
    TextEdit edit;
    edit.target = EditTarget::Node;
    edit.id = node;
    edit.start_text = n->text;
    edit.focus_pending = true;
    edit.select_all = true;
    app.text_edit = std::move(edit);
}

}  // namespace corv
