/*
 * Computes routes, their bounds and label boxes for a whole document in one pass. The index is
 * built first because the routes are looked up through it.
 */
#include "app/ui/canvas/paint_cache.h"

#include <algorithm>

#include "model/hit_test.h"
#include "model/route_bounds.h"

namespace corv {

Rect route_bounds(const Route& route) {
    // Starts from the first point rather than from zero, which would pull the origin into the box.
    Rect b{route.front(), route.front()};
    for (Vec2 p : route) {
        b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y)};
        b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y)};
    }
    return b;
}

DocGeometry build_doc_geometry(const Doc& doc) {
    DocGeometry g{NodeIndex(doc.nodes), {}, {}, {}};
    const std::size_t n = doc.edges.size();
    g.routes.reserve(n);
    g.route_bounds.resize(n);
    g.label_boxes.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        const Edge& e = doc.edges[i];
        g.routes.push_back(edge_route(doc, g.index, e));
        const std::optional<Route>& route = g.routes.back();
        // A connector without a route keeps its default entries, so position i means the same
        // connector in every list.
        if (!route || route->empty()) continue;
        g.route_bounds[i] = route_bounds(*route);
        if (!e.label.empty())
            g.label_boxes[i] = edge_label_box(e.label, e.style.font_size, route_half_point(*route));
    }
    return g;
}

}  // namespace corv
