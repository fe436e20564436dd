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
    return a.id == b.id && same_route_input(a, b) && a.text == b.text && same(a.style, b.style);
}

bool same(const Edge& a, const Edge& b) {
    return a.id == b.id && a.from == b.from && a.to == b.to && a.label == b.label && same(a.style, b.style);
}

SceneNode build_node(const Node& n) {
    const Rect box = node_box(n);
    return {shape_outline(n.shape, box), shape_decorations(n.shape, box), person_parts(n.shape, box),
            shape_text_box(n.shape, box)};
}

SceneEdge build_edge(const Doc& doc, const NodeIndex& index, const Edge& e) {
    SceneEdge s;
    s.route = edge_route(doc, index, e);
    if (!s.route || s.route->empty()) return s;
    s.line = shorten_for_arrows(*s.route, e.style);
    s.bounds = route_bounds(*s.route);
    if (!e.label.empty()) s.label_box = edge_label_box(e.label, e.style.font_size, route_half_point(*s.route));
    return s;
}

const Node* node_of(const Doc& doc, const NodeIndex& index, Id id) {
    const auto i = index.find(id);
    return i ? &doc.nodes[*i] : nullptr;
}

// Whether the old entry of a connector still holds: the same connector
// between end nodes that route the same, under the same document rules.
bool edge_reusable(const CanvasScene& old, const Doc& doc, const NodeIndex& index, std::size_t i) {
    if (i >= old.doc.edges.size()) return false;
    const Edge& e = doc.edges[i];
    const Edge& was = old.doc.edges[i];
    if (!same(e, was) || doc.kind != old.doc.kind || doc.dir != old.doc.dir) return false;
    const Node* s = node_of(doc, index, e.from);
    const Node* t = node_of(doc, index, e.to);
    const Node* s0 = old.find_node(e.from);
    const Node* t0 = old.find_node(e.to);
    if (!s || !t || !s0 || !t0) return !s0 == !s && !t0 == !t && (!s || !t);
    return same_route_input(*s, *s0) && same_route_input(*t, *t0);
}

// Whether a connector with these bounds, label box and route could be
// within `t` of p. Grown generously so that rounding never rejects a hit.
bool edge_near(const SceneEdge& e, Vec2 p, float t) {
    if (e.label_box) {
        const Rect& b = *e.label_box;
        if (p.x >= b.min.x && p.x <= b.max.x && p.y >= b.min.y && p.y <= b.max.y) return true;
    }
    if (!e.route || e.route->size() < 2) return false;
    const float m = t * 1.01f + 1e-3f * std::max({std::abs(p.x), std::abs(p.y), 1.0f});
    const Rect& b = e.bounds;
    // Written so that a value that is not a number keeps the connector.
    return !(p.x < b.min.x - m || p.x > b.max.x + m || p.y < b.min.y - m || p.y > b.max.y + m);
}

}  // namespace

const Node* CanvasScene::find_node(Id id) const { return node_of(doc, index, id); }

bool same_bits(const Doc& a, const Doc& b) {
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
    CanvasScene scene;
    update_scene(scene, doc);
    return scene;
}

bool update_scene(CanvasScene& scene, const Doc& doc) {
    if (scene.built && same_bits(scene.doc, doc)) return false;

    CanvasScene next;
    next.index = NodeIndex(doc.nodes);
    next.nodes.reserve(doc.nodes.size());
    for (std::size_t i = 0; i < doc.nodes.size(); ++i) {
        const Node& n = doc.nodes[i];
        if (i < scene.doc.nodes.size() && i < scene.nodes.size() && same_shape_and_box(n, scene.doc.nodes[i]))
            next.nodes.push_back(std::move(scene.nodes[i]));
        else
            next.nodes.push_back(build_node(n));
    }
    next.edges.reserve(doc.edges.size());
    for (std::size_t i = 0; i < doc.edges.size(); ++i) {
        if (i < scene.edges.size() && edge_reusable(scene, doc, next.index, i))
            next.edges.push_back(std::move(scene.edges[i]));
        else
            next.edges.push_back(build_edge(doc, next.index, doc.edges[i]));
    }
    next.doc = doc;
    next.built = true;
    scene = std::move(next);
    return true;
}

const CanvasScene& canvas_scene(const Doc& doc) {
    // Derived data only: it is checked against the document on every call.
    static CanvasScene scene;
    update_scene(scene, doc);
    return scene;
}

std::optional<Id> scene_node_at(const CanvasScene& scene, const View& view, Vec2 screen) {
    return node_at(scene.doc, view, screen);
}

std::optional<Id> scene_edge_at(const CanvasScene& scene, const View& view, Vec2 screen) {
    const Doc& doc = scene.doc;
    if (doc.edges.empty() || !(view.zoom > 0.0f)) return std::nullopt;
    const Vec2 p = view.to_doc(screen);
    const float t = EDGE_HIT_TOLERANCE / view.zoom;
    std::optional<Id> best;
    float best_d = 0.0f;
    for (std::size_t i = 0; i < doc.edges.size(); ++i) {
        const SceneEdge& s = scene.edges[i];
        if (!s.route || !edge_near(s, p, t)) continue;
        float d = distance_to_route(*s.route, p);
        if (s.label_box) {
            const Rect& b = *s.label_box;
            if (p.x >= b.min.x && p.x <= b.max.x && p.y >= b.min.y && p.y <= b.max.y) d = 0.0f;
        }
        if (d < t && (!best || d < best_d)) {
            best = doc.edges[i].id;
            best_d = d;
        }
    }
    return best;
}

}  // namespace corv
