/*
 * Turns presses, drags and clicks on the canvas into edits of the diagram, the selection and the
 * view. start_gesture picks one kind of drag and stores it in app.drag, gesture_motion applies the
 * pointer to it, and end_gesture takes it out and completes it. Hit tests and drops work on screen
 * points, while node boxes are in document units, so positions pass through app.view.to_doc before
 * they reach a node. The returned flags tell that the document may have changed or a text edit
 * began; a change of selection or view alone reports false.
 */
#include "app/ui/canvas/pointer_gestures.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>
#include <utility>
#include <variant>

#include "app/add_elements.h"
#include "app/connect_elements.h"
#include "app/selection_ops.h"
#include "app/text_edit_ops.h"
#include "app/undo.h"
#include "app/ui/canvas/canvas_hits.h"
#include "app/ui/canvas/resize_box.h"
#include "model/doc_ops.h"
#include "model/text_measure.h"

namespace corv {

namespace {

bool contains(const std::vector<Id>& ids, Id id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

// Read anew on each motion, so pressing or releasing Alt takes effect in the middle of a drag.
bool snapping(const AppState& app, const PointerState& in) { return app.settings.snap && !in.alt; }

// Halves away from zero.
float snap(float v) { return SNAP_STEP * std::round(v / SNAP_STEP); }

Rect box_of(const Node& n) { return {{n.x, n.y}, {n.x + n.w, n.y + n.h}}; }

float distance(Vec2 a, Vec2 b) {
    const Vec2 d = a - b;
    return std::sqrt(d.x * d.x + d.y * d.y);
}

// The state is read before finishing, so the result tells that an edit was open, not that its text
// differed.
bool finish_edit(AppState& app) {
    const bool running = app.text_edit.running();
    finish_text_edit(app);
    return running;
}

bool start_move(AppState& app, const PointerState& in, Id pressed) {
    // Pressing a node that is already selected keeps the selection, so the whole group moves with
    // it.
    if (!contains(app.selection, pressed)) {
        if (in.shift || in.ctrl) {
            app.selection.push_back(pressed);
            app.selected_edge.reset();
        } else {
            select_node(app, pressed);
        }
    }
    const CanvasScene& scene = canvas_scene(app.doc);
    const Node* node = scene.find_node(pressed);
    std::vector<Id> ids;
    // An axis selected on its own carries the whole diagram along; selected together with others
    // it moves like an ordinary node.
    if (node && node->role == Role::Axis && app.selection.size() == 1 && app.selection.front() == pressed)
        ids = node_ids(app.doc.nodes);
    else
        ids = app.selection;

    // The snapshot has to precede the first write of the drag. end_gesture drops it again if
    // nothing moved.
    push_undo(app, app.doc);
    drag::Move move;
    move.items.reserve(ids.size());
    for (Id id : ids) {
        if (const Node* n = scene.find_node(id)) move.items.push_back({id, box_of(*n)});
    }
    // Taken from the press point, not the current pointer, so the distance covered before the
    // press became a drag still counts.
    move.grab = app.view.to_doc(in.press_point);
    app.drag = std::move(move);
    return false;
}

bool move_motion(AppState& app, const PointerState& in, drag::Move& mv) {
    if (!in.pointer) return false;
    // The whole way since the grab, applied to the start boxes rather than to the current ones, so
    // rounding does not add up from motion to motion.
    Vec2 d = app.view.to_doc(*in.pointer) - mv.grab;
    // Shift keeps only the longer direction; on a tie the vertical one stays.
    if (in.shift) {
        if (std::abs(d.x) > std::abs(d.y)) d.y = 0.0f;
        else d.x = 0.0f;
    }
    // Only the first item is put on the grid, and the others take the same shift, so the spacing
    // within the group survives. With a step of 10, a first node at x = 13 dragged by 9 would
    // reach 22, snaps to 20, and every item moves by 7.
    if (snapping(app, in) && !mv.items.empty()) {
        const Vec2 s = mv.items.front().start.min;
        d = {snap(s.x + d.x) - s.x, snap(s.y + d.y) - s.y};
    }
    // Moving keeps every node at its position in the list, so the scene's
    // index stays right while the nodes are written.
    const CanvasScene& scene = canvas_scene(app.doc);
    const bool timeline = app.doc.kind == DiagramKind::Timeline;
    bool changed = false;
    for (const MovedNode& item : mv.items) {
        const std::optional<std::size_t> pos = scene.index.find(item.id);
        if (!pos) continue;
        // Compared through const access first; the mutable access is taken only when a coordinate
        // really differs.
        const Node& now = std::as_const(app.doc.nodes)[*pos];
        const float x = item.start.min.x + d.x;
        // Milestones of a timeline keep their height and slide sideways only.
        const float y = timeline && now.role == Role::Milestone ? item.start.min.y : item.start.min.y + d.y;
        if (now.x == x && now.y == y) continue;
        Node& n = app.doc.nodes[*pos];
        n.x = x;
        n.y = y;
        changed = true;
    }
    // Assigned on each motion, not accumulated: a node dragged away and back to its start counts
    // as unmoved, and its undo step is dropped.
    mv.moved = d.x != 0.0f || d.y != 0.0f;
    return changed;
}

bool resize_motion(AppState& app, const PointerState& in, const drag::Resize& r) {
    if (!in.pointer) return false;
    // Looked up on each motion, because the node may no longer be there.
    const std::optional<std::size_t> pos = node_position(app, r.node);
    if (!pos) return false;
    Vec2 q = app.view.to_doc(*in.pointer);
    if (snapping(app, in)) q = {snap(q.x), snap(q.y)};
    const Node& now = std::as_const(app.doc.nodes)[*pos];
    // Computed from the box at the press, so the result depends on where the pointer is and not on
    // its path. A circle is treated as if Shift were held.
    const Rect b = resized_box(r.start, r.handle, q, in.shift || now.shape == Shape::Circle);
    const float w = b.width(), h = b.height();
    if (now.x == b.min.x && now.y == b.min.y && now.w == w && now.h == h) return false;
    Node& n = app.doc.nodes[*pos];
    n.x = b.min.x;
    n.y = b.min.y;
    n.w = w;
    n.h = h;
    return true;
}

void end_rubber_band(AppState& app, const PointerState& in, const drag::RubberBand& band) {
    if (!in.pointer) return;
    const Vec2 p = app.view.to_doc(*in.pointer);
    // The band may be drawn in any direction: from (50, 80) to (10, 20) gives the box (10, 20) to
    // (50, 80).
    const Rect r{{std::min(band.start.x, p.x), std::min(band.start.y, p.y)},
                 {std::max(band.start.x, p.x), std::max(band.start.y, p.y)}};
    const CanvasScene& scene = canvas_scene(app.doc);
    const auto take = [&](const Node& n) {
        const Rect b = box_of(n);
        // A milestone is taken when the band touches it, other nodes only when they lie wholly
        // inside. With a band over x 0 to 20, a box from 10 to 30 is taken only if it is a
        // milestone.
        if (n.role == Role::Milestone)
            return b.min.x <= r.max.x && r.min.x <= b.max.x && b.min.y <= r.max.y && r.min.y <= b.max.y;
        return r.min.x <= b.min.x && b.max.x <= r.max.x && r.min.y <= b.min.y && b.max.y <= r.max.y;
    };
    std::vector<Id> collected;
    // The grid only narrows the search, so its candidates still pass the exact test; without an
    // answer from it all nodes are tested.
    if (const auto candidates = scene.node_grid.query(r)) {
        for (std::uint32_t i : *candidates)
            if (take(scene.doc.nodes[i])) collected.push_back(scene.doc.nodes[i].id);
    } else {
        for (const Node& n : scene.doc.nodes)
            if (take(n)) collected.push_back(n.id);
    }
    if (in.shift || in.ctrl) {
        // The set keeps a node from being selected twice, while the list keeps its order.
        std::unordered_set<Id> selected(app.selection.begin(), app.selection.end());
        for (Id id : collected)
            if (selected.insert(id).second) app.selection.push_back(id);
    } else {
        app.selection = std::move(collected);
    }
    app.selected_edge.reset();
}

void end_connect(AppState& app, const PointerState& in, const drag::Connect& c) {
    if (!in.pointer) return;
    if (const std::optional<Id> target = hit_node(app, *in.pointer)) {
        // Releasing on the node the connection started from does nothing.
        if (*target != c.from) connect_nodes(app, c.from, *target);
        return;
    }
    // Starts as the pointer itself, so if no handle matches the side the distance is 0.
    Vec2 h = *in.pointer;
    for (const ConnectionHandle& handle :
         connection_handles(lone_node_doc(canvas_scene(app.doc), c.from), c.from, app.view))
        if (handle.side == c.side) h = handle.pos;
    // A release close to the handle passes no position for the new element; farther away the
    // release point is passed.
    if (distance(*in.pointer, h) < CONNECT_DROP_RADIUS)
        add_connected_element(app, c.from, c.side, std::nullopt);
    else
        add_connected_element(app, c.from, c.side, app.view.to_doc(*in.pointer));
}

}  // namespace

bool start_gesture(AppState& app, const PointerState& in) {
    // Panning is decided before finish_edit, so an open text edit goes on while the canvas is
    // panned.
    if (in.middle_held || app.space_pan || in.drag_with_secondary) {
        app.drag = drag::Pan{};
        return false;
    }
    if (!in.primary_held) return false;
    const bool changed = finish_edit(app);
    const Vec2 p = in.press_point;
    // Handles are tested before node bodies, so they win where the two overlap.
    if (const ConnectionHandleHit h = hit_connection_handle(app, p); h.node && h.side) {
        app.drag = drag::Connect{*h.node, *h.side};
        return changed;
    }
    if (const auto r = hit_resize_handle(app, p)) {
        const std::optional<std::size_t> pos = node_position(app, r->first);
        push_undo(app, app.doc);
        drag::Resize resize;
        resize.node = r->first;
        resize.handle = r->second;
        if (pos) resize.start = box_of(std::as_const(app.doc.nodes)[*pos]);
        else
            resize.start = {{INFINITY, INFINITY}, {-INFINITY, -INFINITY}};
        app.drag = resize;
        return changed;
    }
    if (const std::optional<Id> node = hit_node(app, p)) {
        if (in.alt) app.drag = drag::Connect{*node, Side::Right};
        else start_move(app, in, *node);
        return changed;
    }
    // With Shift or Ctrl the selection stays, and end_rubber_band adds to it.
    if (!in.shift && !in.ctrl) app.selection.clear();
    app.selected_edge.reset();
    app.drag = drag::RubberBand{app.view.to_doc(p)};
    return changed;
}

bool gesture_motion(AppState& app, const PointerState& in) {
    if (std::holds_alternative<drag::Pan>(app.drag)) {
        app.view.pan = app.view.pan + in.motion;
        app.view.keep_fitted = false;
        return false;
    }
    if (auto* mv = std::get_if<drag::Move>(&app.drag)) return move_motion(app, in, *mv);
    if (const auto* r = std::get_if<drag::Resize>(&app.drag)) return resize_motion(app, in, *r);
    // Rubber bands and connections change nothing on the way; they are worked out at the release.
    return false;
}

bool end_gesture(AppState& app, const PointerState& in) {
    // app.drag is emptied first, so the functions called below already see no drag in progress.
    const DragState ended = std::exchange(app.drag, drag::None{});
    if (const auto* mv = std::get_if<drag::Move>(&ended)) {
        if (!mv->moved) drop_unchanged_undo(app);
        return false;
    }
    if (const auto* band = std::get_if<drag::RubberBand>(&ended)) {
        end_rubber_band(app, in, *band);
        return false;
    }
    if (const auto* c = std::get_if<drag::Connect>(&ended)) {
        end_connect(app, in, *c);
        return true;
    }
    return false;
}

bool primary_click(AppState& app, const PointerState& in) {
    if (!in.pointer) return false;
    const Vec2 p = *in.pointer;
    if (const ConnectionHandleHit h = hit_connection_handle(app, p); h.node && h.side) {
        const CanvasScene& scene = canvas_scene(app.doc);
        const Node* n = scene.find_node(*h.node);
        if (app.doc.kind == DiagramKind::Timeline && n && n->role == Role::Milestone) {
            // add_elements is given no node, so the milestone is selected beforehand.
            select_node(app, *h.node);
            add_elements(app, false, 1);
        } else {
            add_connected_element(app, *h.node, *h.side, std::nullopt);
        }
        return true;
    }
    // Finished before the hit tests, which then see the document as the edit left it.
    const bool changed = finish_edit(app);
    if (const std::optional<Id> node = hit_node(app, p)) {
        if (in.shift || in.ctrl) {
            const auto at = std::find(app.selection.begin(), app.selection.end(), *node);
            if (at != app.selection.end()) app.selection.erase(at);
            else app.selection.push_back(*node);
        } else {
            app.selection = {*node};
        }
        app.selected_edge.reset();
    } else if (const std::optional<Id> edge = hit_edge(app, p)) {
        app.selection.clear();
        app.selected_edge = *edge;
    } else if (!in.shift && !in.ctrl) {
        app.selection.clear();
        app.selected_edge.reset();
    }
    return changed;
}

bool double_click(AppState& app, const PointerState& in) {
    if (!in.pointer) return false;
    const Vec2 p = *in.pointer;
    if (const std::optional<Id> node = hit_node(app, p)) {
        const Node* n = canvas_scene(app.doc).find_node(*node);
        // Nodes with a special role are not edited here, and the click does not fall through to
        // creating a new node.
        if (!n || n->role != Role::Normal) return false;
        select_node(app, *node);
        start_text_edit(app, EditTarget::Node, *node, std::nullopt);
        return true;
    }
    if (const std::optional<Id> edge = hit_edge(app, p)) {
        app.selection.clear();
        app.selected_edge = *edge;
        start_text_edit(app, EditTarget::Edge, *edge, std::nullopt);
        return true;
    }
    // Cleared first, so that a single selected id afterwards identifies the node just added.
    app.selection.clear();
    add_shape_node(app, Shape::Rounded, app.view.to_doc(p));
    if (app.selection.size() == 1) {
        const Id id = app.selection.front();
        if (Node* created = find_node(app.doc, id)) {
            created->text.clear();
            fit_node_to_text(*created);
        }
        start_text_edit(app, EditTarget::Node, id, std::nullopt);
    }
    return true;
}

void secondary_click(AppState& app, const PointerState& in) {
    if (!in.pointer) return;
    if (const std::optional<Id> node = hit_node(app, *in.pointer)) {
        // A click on a selected node leaves the group intact; a click on empty canvas changes
        // nothing.
        if (!contains(app.selection, *node)) select_node(app, *node);
        return;
    }
    if (const std::optional<Id> edge = hit_edge(app, *in.pointer)) {
        app.selection.clear();
        app.selected_edge = *edge;
    }
}

bool drop_library_shape(AppState& app, std::optional<Vec2> pointer, bool released) {
    if (!app.library_drag || !released) return false;
    const Shape shape = *app.library_drag;
    // The release ends the library drag wherever it lands; outside the canvas no node is added.
    app.library_drag.reset();
    const Rect& c = app.view.canvas_rect;
    if (!pointer || !(c.min.x <= pointer->x && pointer->x <= c.max.x && c.min.y <= pointer->y && pointer->y <= c.max.y))
        return false;
    add_shape_node(app, shape, app.view.to_doc(*pointer));
    return true;
}

}  // namespace corv
