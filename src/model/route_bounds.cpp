#include "model/route_bounds.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

#include "model/routes.h"
#include "model/text_measure.h"

namespace corv {
namespace {

// Half the side of the square each route point adds to the bounds.
constexpr float ROUTE_POINT_PAD = 7.0f;

// Like fmin/fmax, a value that is not a number gives way to the other one;
// written out because the library calls cost more than the routes.
double low(double a, double b) { return b < a || std::isnan(a) ? b : a; }
double high(double a, double b) { return b > a || std::isnan(a) ? b : a; }

void grow(WideRect& box, double lo_x, double lo_y, double hi_x, double hi_y) {
    box.min_x = low(box.min_x, lo_x);
    box.min_y = low(box.min_y, lo_y);
    box.max_x = high(box.max_x, hi_x);
    box.max_y = high(box.max_y, hi_y);
}

// route_of(i, edge, scratch) gives the connector's route or null.
template <class Counts, class RouteOf>
std::optional<WideRect> extent_of(const Doc& doc, Counts counts, RouteOf route_of) {
    std::optional<WideRect> box;
    for (const Node& n : doc.nodes) {
        if (!counts(n.id)) continue;
        // Widened to double before the sums: 3e38 + 3e38 overflows a float but not a double.
        const double x = n.x, y = n.y;
        const double r = x + n.w, b = y + n.h;
        if (box) grow(*box, x, y, r, b);
        else box = WideRect{x, y, r, b};
    }
    // Route points only widen a box that nodes started.
    if (!box) return box;
    // Holds a route computed on the spot while its points are read; the next edge overwrites it.
    std::optional<Route> scratch;
    for (std::size_t i = 0; i < doc.edges.size(); ++i) {
        const Edge& e = doc.edges[i];
        if (!counts(e.from) || !counts(e.to)) continue;
        const std::optional<Route>* route = route_of(i, e, scratch);
        // A null pointer and an empty optional both mean no route, the latter when an end node is
        // missing.
        if (!route || !*route) continue;
        for (const Vec2 p : **route) {
            if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
            grow(*box, double{p.x} - ROUTE_POINT_PAD, double{p.y} - ROUTE_POINT_PAD,
                 double{p.x} + ROUTE_POINT_PAD, double{p.y} + ROUTE_POINT_PAD);
        }
    }
    return box;
}

// Casting a finite double beyond float's range is undefined, so the value is clamped first: 1e39
// becomes about 3.4e38. NaN cannot be ordered by the clamp and is passed on as a float NaN.
float to_float_range(double v) {
    constexpr double LIMIT = std::numeric_limits<float>::max();
    if (std::isnan(v)) return std::numeric_limits<float>::quiet_NaN();
    return static_cast<float>(std::clamp(v, -LIMIT, LIMIT));
}

// The returned lambda holds references, so doc and index must outlive the pass that calls it.
auto routed(const Doc& doc, const NodeIndex& index) {
    return [&doc, &index](std::size_t, const Edge& e, std::optional<Route>& scratch) {
        scratch = edge_route(doc, index, e);
        return &scratch;
    };
}

}  // namespace

std::optional<WideRect> diagram_extent(const Doc& doc) {
    const NodeIndex index(doc.nodes);
    return extent_of(doc, [](Id) { return true; }, routed(doc, index));
}

std::optional<WideRect> diagram_extent(const Doc& doc, std::span<const Id> ids) {
    // Only connectors between listed nodes count, so only the listed nodes
    // need finding: one pass, where an index of every node would cost far
    // more for the few ids that are usually asked about.
    if (ids.empty()) return std::nullopt;
    std::unordered_map<Id, const Node*> listed;
    for (const Id id : ids) listed.try_emplace(id, nullptr);
    // Most ids lie outside the listed ones' range: a comparison, not a hash.
    const auto [lowest, highest] = std::minmax_element(ids.begin(), ids.end());
    const auto entry = [&, lo = *lowest, hi = *highest](Id id) {
        return id < lo || id > hi ? listed.end() : listed.find(id);
    };
    for (const Node& n : doc.nodes) {
        const auto it = entry(n.id);
        if (it != listed.end() && !it->second) it->second = &n;  // the first of a repeated id
    }
    const auto node_of = [&](Id id) -> const Node* {
        const auto it = entry(id);
        return it == listed.end() ? nullptr : it->second;
    };
    return extent_of(doc, [&](Id id) { return entry(id) != listed.end(); },
                     [&](std::size_t, const Edge& e, std::optional<Route>& scratch) {
                         const Node* source = node_of(e.from);
                         const Node* target = node_of(e.to);
                         if (source && target) scratch = route_between(*source, *target, e.style.routing, doc.kind, doc.dir);
                         else scratch.reset();
                         return &scratch;
                     });
}

std::optional<WideRect> diagram_extent(const Doc& doc,
                                       const std::function<const std::optional<Route>*(std::size_t)>& route_of) {
    return extent_of(doc, [](Id) { return true; },
                     [&](std::size_t i, const Edge&, std::optional<Route>&) { return route_of(i); });
}

std::optional<Rect> float_bounds(const std::optional<WideRect>& box) {
    if (!box) return std::nullopt;
    return Rect{{to_float_range(box->min_x), to_float_range(box->min_y)},
                {to_float_range(box->max_x), to_float_range(box->max_y)}};
}

std::optional<Rect> diagram_bounds(const Doc& doc) { return float_bounds(diagram_extent(doc)); }

std::optional<Rect> diagram_bounds(const Doc& doc, std::span<const Id> ids) {
    return float_bounds(diagram_extent(doc, ids));
}

Rect edge_label_box(std::string_view label, float font_size, Vec2 centre) {
    // A trailing line break adds an empty last line.
    float width = 0.0f;
    std::size_t lines = 1;
    for (std::size_t start = 0;;) {
        const std::size_t end = label.find('\n', start);
        // With npos as its length, substr takes the rest of the label, which is the last line.
        const std::size_t len = end == std::string_view::npos ? std::string_view::npos : end - start;
        width = std::max(width, text_width(label.substr(start, len), font_size, false));
        if (end == std::string_view::npos) break;
        start = end + 1;
        ++lines;
    }
    const float height = font_size * LINE_HEIGHT_FACTOR * static_cast<float>(lines);
    // Half sizes, measured from the centre: a widest line of 40 gives (40 + 12) / 2 = 26 to either
    // side.
    const Vec2 half{(width + 12.0f) / 2.0f, (height + 2.0f) / 2.0f};
    return {centre - half, centre + half};
}

}  // namespace corv
