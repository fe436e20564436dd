/*
 * Answers what lies under the pointer by moving between screen points and document units. Node and
 * connector tests convert the pointer with the view and hand it to the document-space functions of
 * the same name, passing the zoom along. Handle tests go the other way: the position functions put
 * the node's box on the screen, and the hit functions measure distances from those same points, so
 * the hit radius stays the same in screen points at every zoom.
 */
#include "app/ui/canvas/handles.h"

#include <cmath>

#include "model/doc_ops.h"

namespace corv {

namespace {

bool usable(const View& view) { return view.zoom > 0.0f; }

float distance(Vec2 a, Vec2 b) {
    const Vec2 d = a - b;
    return std::sqrt(d.x * d.x + d.y * d.y);
}

}  // namespace

std::optional<Id> node_at(const Doc& doc, const View& view, Vec2 screen) {
    if (!usable(view)) return std::nullopt;
    return node_at(doc, view.to_doc(screen), view.zoom);
}

std::optional<Id> edge_at(const Doc& doc, const NodeIndex& index, const View& view, Vec2 screen,
                          EdgeRoutes routes) {
    if (!usable(view)) return std::nullopt;
    return edge_at(doc, index, view.to_doc(screen), view.zoom, routes);
}

std::vector<ConnectionHandle> connection_handles(const Doc& doc, Id id, const View& view) {
    const Node* n = find_node(doc, id);
    if (!n || n->role == Role::Axis || !usable(view)) return {};
    const Vec2 a = view.to_screen({n->x, n->y});
    const Vec2 b = view.to_screen({n->x + n->w, n->y + n->h});
    const float cx = (a.x + b.x) * 0.5f, cy = (a.y + b.y) * 0.5f;
    const float d = CONNECTION_HANDLE_DISTANCE;
    return {{Side::Top, {cx, a.y - d}},
            {Side::Right, {b.x + d, cy}},
            {Side::Bottom, {cx, b.y + d}},
            {Side::Left, {a.x - d, cy}}};
}

ConnectionHandleHit connection_handle_at(const Doc& doc, const View& view, const HandleContext& ctx,
                                         Vec2 screen) {
    // Written as a negated `>=`, so that a NaN zoom finds nothing either.
    if (ctx.gesture_running || ctx.editing || !(view.zoom >= CONNECTION_HANDLE_MIN_ZOOM)) return {};
    // A single selected node keeps the handles even while another is hovered; with none or several
    // selected, the hovered node gets them.
    const std::optional<Id> node =
        ctx.selection.size() == 1 ? std::optional<Id>(ctx.selection.front()) : ctx.hovered;
    if (!node) return {};
    for (const ConnectionHandle& h : connection_handles(doc, *node, view))
        if (distance(h.pos, screen) < CONNECTION_HANDLE_RADIUS) return {node, h.side};
    return {node, std::nullopt};
}

std::vector<Vec2> resize_handle_positions(const Doc& doc, Id id, const View& view) {
    const Node* n = find_node(doc, id);
    if (!n || !usable(view)) return {};
    const Vec2 a = view.to_screen({n->x, n->y});
    const Vec2 b = view.to_screen({n->x + n->w, n->y + n->h});
    const float cx = (a.x + b.x) * 0.5f, cy = (a.y + b.y) * 0.5f;
    return {{a.x, a.y}, {cx, a.y}, {b.x, a.y}, {b.x, cy},
            {b.x, b.y}, {cx, b.y}, {a.x, b.y}, {a.x, cy}};
}

std::optional<std::pair<Id, ResizeHandle>> resize_handle_at(const Doc& doc, const View& view,
                                                            std::span<const Id> selection,
                                                            Vec2 screen) {
    if (selection.size() != 1) return std::nullopt;
    const Id id = selection.front();
    const Node* n = find_node(doc, id);
    if (n && n->role == Role::Milestone) return std::nullopt;
    const std::vector<Vec2> pts = resize_handle_positions(doc, id, view);
    // The index is the handle's enum value, and the first point in reach wins. On a box 10 points
    // wide, a pointer on the top middle is 5 points from the top-left corner, within 7, so it gets
    // index 0.
    for (std::size_t i = 0; i < pts.size(); ++i)
        if (distance(pts[i], screen) < RESIZE_HANDLE_RADIUS)
            return std::pair{id, static_cast<ResizeHandle>(i)};
    return std::nullopt;
}

}  // namespace corv
