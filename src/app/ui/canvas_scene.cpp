/*
 * Keeps the canvas geometry of a document between calls and answers point queries on it.
 * canvas_scene hands the document to update_scene, which compares it with the copy in the scene
 * and, on a difference, fills a fresh scene that takes over the old entries whose inputs match.
 * index_scene then puts node boxes and connector extents into two grids, which scene_node_at and
 * scene_edge_at ask for candidates before the exact tests. Entries, grids and document copy share
 * positions, so they are replaced together in one move.
 */
#include "app/ui/canvas_scene.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "app/ui/paint_cache.h"
#include "model/hit_test.h"
#include "model/route_bounds.h"

namespace corv {

namespace {

// Compares bits, not values: 0.0f and -0.0f differ, while a NaN equals an identical NaN. With == a
// document holding a NaN would differ from its own copy and be rebuilt on each call.
bool same(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }

bool same(const Style& a, const Style& b) {
    return a.fill == b.fill && a.stroke == b.stroke && a.text == b.text &&
           same(a.stroke_width, b.stroke_width) && same(a.font_size, b.font_size) && a.bold == b.bold &&
           a.dashed == b.dashed && a.shadow == b.shadow;
}

bool same(const EdgeStyle& a, const EdgeStyle& b) {
    return a.color == b.color && same(a.width, b.width) && a.dashed == b.dashed &&
           a.arrow_end == b.arrow_end && a.arrow_start == b.arrow_start && a.routing == b.routing &&
           same(a.font_size, b.font_size);
}

// What a node's own geometry is built from.
bool same_shape_and_box(const Node& a, const Node& b) {
    return a.shape == b.shape && same(a.x, b.x) && same(a.y, b.y) && same(a.w, b.w) && same(a.h, b.h);
}

// What a route reads of an end node.
bool same_route_input(const Node& a, const Node& b) { return same_shape_and_box(a, b) && a.role == b.role; }

bool same(const Node& a, const Node& b) {
    // Text and style count for the document as a whole, but build_node does not read them.
    return a.id == b.id && same_route_input(a, b) && a.text == b.text && same(a.style, b.style);
}

bool same(const Edge& a, const Edge& b) {
    return a.id == b.id && a.from == b.from && a.to == b.to && a.label == b.label && same(a.style, b.style);
}

// An input added here must also enter same_shape_and_box, or update_scene would keep stale
// entries.
SceneNode build_node(const Node& n) {
    const Rect box = node_box(n);
    SceneNode s;
    s.outline = shape_outline(n.shape, box);
    s.decorations = shape_decorations(n.shape, box);
    s.person_parts = person_parts(n.shape, box);
    s.text_box = shape_text_box(n.shape, box);
    return s;
}

SceneEdge build_edge(const Doc& doc, const NodeIndex& index, const Edge& e) {
    SceneEdge s;
    s.route = edge_route(doc, index, e);
    // Without a usable route, line, bounds and label_box keep their defaults, so readers check the
    // route first.
    if (!s.route || s.route->empty()) return s;
    s.line = shorten_for_arrows(*s.route, e.style);
    s.bounds = route_bounds(*s.route);
    if (!e.label.empty()) s.label_box = edge_label_box(e.label, e.style.font_size, route_half_point(*s.route));
    return s;
}

// Gives null for an id the index does not hold. The index must have been built from this same
// document, since it yields a position in doc.nodes.
const Node* node_of(const Doc& doc, const NodeIndex& index, Id id) {
    const auto i = index.find(id);
    return i ? &doc.nodes[*i] : nullptr;
}

// Whether the old entry of a connector still holds: the same connector
// between end nodes that route the same, under the same document rules.
bool edge_reusable(const CanvasScene& old, const Doc& doc, const NodeIndex& index, std::size_t i) {
    // Entries are matched by position, so an i past the old list has nothing to reuse.
    if (i >= old.doc.edges.size()) return false;
    const Edge& e = doc.edges[i];
    const Edge& was = old.doc.edges[i];
    if (!same(e, was) || doc.kind != old.doc.kind || doc.dir != old.doc.dir) return false;
    const Node* s = node_of(doc, index, e.from);
    const Node* t = node_of(doc, index, e.to);
    const Node* s0 = old.find_node(e.from);
    const Node* t0 = old.find_node(e.to);
    // With an end missing there is no route, so the entry holds if the same ends were missing
    // before. A node that has since appeared or gone gives false.
    if (!s || !t || !s0 || !t0) return !s0 == !s && !t0 == !t && (!s || !t);
    return same_route_input(*s, *s0) && same_route_input(*t, *t0);
}

// A tolerance grown so that rounding at any magnitude never turns a hit
// into a miss when boxes are compared with it.
float slack(float t, Vec2 p) { return t * 1.01f + 1e-3f * std::max({std::abs(p.x), std::abs(p.y), 1.0f}); }

// Whether a connector with these bounds, label box and route could be
// within `t` of p. Grown generously so that rounding never rejects a hit.
bool edge_near(const SceneEdge& e, Vec2 p, float t) {
    // The label box counts without tolerance, matching scene_edge_at, which sets the distance to 0
    // inside it.
    if (e.label_box) {
        const Rect& b = *e.label_box;
        if (p.x >= b.min.x && p.x <= b.max.x && p.y >= b.min.y && p.y <= b.max.y) return true;
    }
    if (!e.route || e.route->size() < 2) return false;
    // With t = 6 and p = (1000, 200) the margin is 6 × 1.01 + 0.001 × 1000 = 7.06.
    const float m = slack(t, p);
    const Rect& b = e.bounds;
    // Written so that a value that is not a number keeps the connector.
    return !(p.x < b.min.x - m || p.x > b.max.x + m || p.y < b.min.y - m || p.y > b.max.y + m);
}

// Needs scene.edges filled in parallel to doc.edges, and maxima that start at 0, since they only
// grow here.
void index_scene(CanvasScene& scene, const Doc& doc) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    // An infinite box fails the grid's finite test, so its connector lands in the list that
    // successful queries include, and positions stay parallel to doc.edges.
    const Rect none{{inf, inf}, {-inf, -inf}};
    std::vector<Rect> boxes;
    boxes.reserve(doc.nodes.size());
    for (const Node& n : doc.nodes) boxes.push_back(node_box(n));
    scene.node_grid = SpatialGrid(boxes);
    boxes.clear();
    for (std::size_t i = 0; i < doc.edges.size(); ++i) {
        const SceneEdge& s = scene.edges[i];
        const EdgeStyle& st = doc.edges[i].style;
        if (!s.route || s.route->empty() || !std::isfinite(st.width) || !std::isfinite(st.font_size)) {
            boxes.push_back(none);
            continue;
        }
        Rect b = s.bounds;
        if (s.label_box) {
            b.min = {std::min(b.min.x, s.label_box->min.x), std::min(b.min.y, s.label_box->min.y)};
            b.max = {std::max(b.max.x, s.label_box->max.x), std::max(b.max.y, s.label_box->max.y)};
            scene.max_label_font = std::max(scene.max_label_font, std::abs(st.font_size));
        }
        boxes.push_back(b);
        scene.max_edge_width = std::max(scene.max_edge_width, std::abs(st.width));
        // For a width of 2 the reach is 1.1 × (2.2 × 2 + 7) = 12.54.
        if (st.arrow_end || st.arrow_start)
            scene.max_arrow_reach = std::max(scene.max_arrow_reach, 1.1f * std::abs(2.2f * st.width + 7.0f));
    }
    scene.edge_grid = SpatialGrid(boxes);
}

}  // namespace

const Node* CanvasScene::find_node(Id id) const { return node_of(doc, index, id); }

bool same_bits(const Doc& a, const Doc& b) {
    // The sizes must match before the loops, which index both lists with one counter.
    if (a.kind != b.kind || a.next_id != b.next_id || a.theme != b.theme || a.dir != b.dir ||
        a.auto_layout != b.auto_layout || !same(a.gap, b.gap) || a.nodes.size() != b.nodes.size() ||
        a.edges.size() != b.edges.size())
        return false;
    for (std::size_t i = 0; i < a.nodes.size(); ++i)
        if (!same(a.nodes[i], b.nodes[i])) return false;
    for (std::size_t i = 0; i < a.edges.size(); ++i)
        if (!same(a.edges[i], b.edges[i])) return false;
    return true;
}

CanvasScene build_scene(const Doc& doc) {
    // The new scene has built unset and no entries, so update_scene neither returns early nor
    // reuses anything.
    CanvasScene scene;
    update_scene(scene, doc);
    return scene;
}

// Moves reusable entries out of the old scene, whose lists then hold moved-from entries until the
// final assignment replaces them. A change of node text alone keeps the geometry but still renews
// the document copy and the grids.
bool update_scene(CanvasScene& scene, const Doc& doc) {
    if (scene.built && same_bits(scene.doc, doc)) return false;

    CanvasScene next;
    next.index = NodeIndex(doc.nodes);
    next.nodes.reserve(doc.nodes.size());
    for (std::size_t i = 0; i < doc.nodes.size(); ++i) {
        const Node& n = doc.nodes[i];
        // Reuse goes by position and ignores the id: a node inserted at the front shifts the
        // others, and those whose shape or box differs from the old node at their new position are
        // rebuilt.
        if (i < scene.doc.nodes.size() && i < scene.nodes.size() && same_shape_and_box(n, scene.doc.nodes[i]))
            next.nodes.push_back(std::move(scene.nodes[i]));
        else
            next.nodes.push_back(build_node(n));
    }
    next.edges.reserve(doc.edges.size());
    for (std::size_t i = 0; i < doc.edges.size(); ++i) {
        // edge_reusable reads scene.doc and scene.index, which the moves out of scene.nodes leave
        // intact.
        if (i < scene.edges.size() && edge_reusable(scene, doc, next.index, i))
            next.edges.push_back(std::move(scene.edges[i]));
        else
            next.edges.push_back(build_edge(doc, next.index, doc.edges[i]));
    }
    index_scene(next, doc);
    next.doc = doc;
    next.built = true;
    scene = std::move(next);
    return true;
}

// The reference stays valid, but a later call with a changed document replaces its contents, so
// pointers from find_node must not be kept across calls.
const CanvasScene& canvas_scene(const Doc& doc) {
    // Derived data only: it is checked against the document on every call.
    static CanvasScene scene;
    update_scene(scene, doc);
    return scene;
}

std::optional<Id> scene_node_at(const CanvasScene& scene, const View& view, Vec2 screen) {
    // The negated test also turns away a NaN zoom, which zoom <= 0 would let through.
    if (!(view.zoom > 0.0f)) return std::nullopt;
    const Vec2 p = view.to_doc(screen);
    // Dividing by the zoom keeps the tolerance the same on the screen. The slack widens only the
    // grid query, and node_at still decides.
    const float t = slack(NODE_HIT_TOLERANCE / view.zoom, p);
    const auto candidates = scene.node_grid.query({{p.x - t, p.y - t}, {p.x + t, p.y + t}});
    // No list means that the query was not finite or met too many entries, so the whole document
    // is tested.
    if (!candidates) return node_at(scene.doc, view, screen);
    // The same test on the nodes that can be hit, in document order.
    Doc near;
    near.nodes.reserve(candidates->size());
    for (std::uint32_t i : *candidates) near.nodes.push_back(scene.doc.nodes[i]);
    return node_at(near, p, view.zoom);
}

std::optional<Id> scene_edge_at(const CanvasScene& scene, const View& view, Vec2 screen) {
    const Doc& doc = scene.doc;
    if (doc.edges.empty() || !(view.zoom > 0.0f)) return std::nullopt;
    const Vec2 p = view.to_doc(screen);
    const float t = EDGE_HIT_TOLERANCE / view.zoom;
    std::optional<Id> best;
    float best_d = 0.0f;
    const auto consider = [&](std::size_t i) {
        const SceneEdge& s = scene.edges[i];
        if (!s.route || !edge_near(s, p, t)) return;
        float d = distance_to_route(*s.route, p);
        if (s.label_box) {
            const Rect& b = *s.label_box;
            if (p.x >= b.min.x && p.x <= b.max.x && p.y >= b.min.y && p.y <= b.max.y) d = 0.0f;
        }
        // The strict comparison keeps the earlier connector on a tie, as when two label boxes
        // cover p and both give 0. This relies on visiting the connectors in ascending order.
        if (d < t && (!best || d < best_d)) {
            best = doc.edges[i].id;
            best_d = d;
        }
    };
    // The same margin as in edge_near, so the grid drops no connector that edge_near would keep
    // for its route.
    const float m = slack(t, p);
    if (const auto candidates = scene.edge_grid.query({{p.x - m, p.y - m}, {p.x + m, p.y + m}})) {
        for (std::uint32_t i : *candidates) consider(i);
    } else {
        for (std::size_t i = 0; i < doc.edges.size(); ++i) consider(i);
    }
    return best;
}

}  // namespace corv
