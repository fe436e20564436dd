/*
 * Finds the node or connector under a document point, using the distance and midpoint measurements
 * defined here. Both searches divide a screen tolerance by the zoom, so the reach on screen stays
 * the same at any scale. Nodes are tried from the last backwards and the first hit ends the
 * search, while connectors are compared by distance.
 */
#include "model/hit_test.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "model/route_bounds.h"
#include "model/shape_geometry.h"

namespace corv {

// Flips `inside` for each edge crossed by a ray from p towards larger x. j trails i and starts at
// the last vertex, which closes the polygon.
bool point_in_polygon(std::span<const Vec2> poly, Vec2 p) {
    bool inside = false;
    const std::size_t n = poly.size();
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
        const Vec2 a = poly[i], b = poly[j];
        // The y test is false for a horizontal edge, so the division that follows never has a zero
        // divisor.
        if ((p.y < a.y) != (p.y < b.y) && p.x < (p.y - a.y) * (b.x - a.x) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

namespace {

float length(Vec2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }

float distance_to_segment(Vec2 a, Vec2 b, Vec2 p) {
    const Vec2 d = b - a;
    const float dd = d.x * d.x + d.y * d.y;
    if (dd < 1e-6f) return length(p - a);
    const Vec2 ap = p - a;
    // Clamping keeps the nearest point on the segment: for (0,0) to (10,0) and p (13,4), k goes
    // from 1.3 to 1 and the distance is 5.
    const float k = std::clamp((ap.x * d.x + ap.y * d.y) / dd, 0.0f, 1.0f);
    return length(p - (a + d * k));
}

bool inside_box(const Rect& r, Vec2 p) {
    return p.x >= r.min.x && p.x <= r.max.x && p.y >= r.min.y && p.y <= r.max.y;
}

bool node_hit(const Node& n, Vec2 p, float zoom, float t) {
    if (!(n.x - t <= p.x && p.x <= n.x + n.w + t && n.y - t <= p.y && p.y <= n.y + n.h + t))
        return false;
    // At zoom 0.5 a node 50 wide covers 25 screen points, so the padded box alone decides.
    if (n.role != Role::Normal || zoom * n.w < NODE_BOX_ONLY_SIZE || zoom * n.h < NODE_BOX_ONLY_SIZE)
        return true;
    const Polygon outline = shape_outline(n.shape, node_box(n));
    if (outline.size() >= 3 && point_in_polygon(outline, p)) return true;
    // The inner safe box keeps notches (star, chevron) easy to grab.
    const float g = 0.25f * std::min(n.w, n.h);
    return n.x + g <= p.x && p.x <= n.x + n.w - g && n.y + g <= p.y && p.y <= n.y + n.h - g;
}

}  // namespace

float distance_to_route(std::span<const Vec2> route, Vec2 p) {
    float best = std::numeric_limits<float>::infinity();
    for (std::size_t i = 1; i < route.size(); ++i)
        best = std::min(best, distance_to_segment(route[i - 1], route[i], p));
    return best;
}

Vec2 route_half_point(std::span<const Vec2> route) {
    if (route.size() < 2) return route.front();
    float total = 0.0f;
    for (std::size_t i = 1; i < route.size(); ++i) total += length(route[i] - route[i - 1]);
    const float half = total * 0.5f;
    float before = 0.0f;
    for (std::size_t i = 1; i < route.size(); ++i) {
        const Vec2 a = route[i - 1], b = route[i];
        const float len = length(b - a);
        // For (0,0), (10,0), (10,30) half is 20; the second segment starts at 10, so a third of it
        // gives (10,10).
        if (len > 0.0f && before + len >= half) return a + (b - a) * ((half - before) / len);
        before += len;
    }
    return route.front();
}

std::optional<Id> node_at(const Doc& doc, Vec2 p, float zoom) {
    if (doc.nodes.empty() || !(zoom > 0.0f)) return std::nullopt;
    const float t = NODE_HIT_TOLERANCE / zoom;
    for (auto it = doc.nodes.rbegin(); it != doc.nodes.rend(); ++it)
        if (node_hit(*it, p, zoom, t)) return it->id;
    return std::nullopt;
}

std::optional<Id> edge_at(const Doc& doc, const NodeIndex& index, Vec2 p, float zoom,
                          EdgeRoutes routes) {
    if (doc.edges.empty() || !(zoom > 0.0f)) return std::nullopt;
    const float t = EDGE_HIT_TOLERANCE / zoom;
    std::optional<Id> best;
    float best_d = 0.0f;
    for (std::size_t i = 0; i < doc.edges.size(); ++i) {
        const Edge& e = doc.edges[i];
        std::optional<Route> own;
        const std::optional<Route>* route = nullptr;
        // A list of another size, such as the default empty one, is ignored and each route is
        // computed here.
        if (routes.size() == doc.edges.size()) {
            route = &routes[i];
        } else {
            own = edge_route(doc, index, e);
            route = &own;
        }
        if (!*route) continue;
        float d = distance_to_route(**route, p);
        // The empty check guards route_half_point, which needs a point. A one-point route has
        // infinite distance, so it can be hit only through its label.
        if (!e.label.empty() && !(*route)->empty() &&
            inside_box(edge_label_box(e.label, e.style.font_size, route_half_point(**route)), p))
            d = 0.0f;
        if (d < t && (!best || d < best_d)) {
            best = e.id;
            best_d = d;
        }
    }
    return best;
}

}  // namespace corv
