#include "model/route_bounds.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "model/routes.h"
#include "model/text_measure.h"

namespace corv {
namespace {

// Half the side of the square each route point adds to the bounds.
constexpr float ROUTE_POINT_PAD = 7.0f;

// Like fmin/fmax, a value that is not a number gives way to the other one;
// written out because the library calls cost more than the routes.
float low(float a, float b) { return b < a || std::isnan(a) ? b : a; }
float high(float a, float b) { return b > a || std::isnan(a) ? b : a; }

void grow(Rect& box, Vec2 lo, Vec2 hi) {
    box.min = {low(box.min.x, lo.x), low(box.min.y, lo.y)};
    box.max = {high(box.max.x, hi.x), high(box.max.y, hi.y)};
}

template <class Counts>
std::optional<Rect> bounds_of(const Doc& doc, Counts counts) {
    std::optional<Rect> box;
    for (const Node& n : doc.nodes) {
        if (!counts(n.id)) continue;
        const Vec2 lo{n.x, n.y}, hi{n.x + n.w, n.y + n.h};
        if (box) grow(*box, lo, hi);
        else box = Rect{lo, hi};
    }
    // Route points only widen a box that nodes started.
    if (!box) return box;
    const NodeIndex index(doc.nodes);
    for (const Edge& e : doc.edges) {
        if (!counts(e.from) || !counts(e.to)) continue;
        const auto route = edge_route(doc, index, e);
        if (!route) continue;
        for (const Vec2 p : *route)
            grow(*box, {p.x - ROUTE_POINT_PAD, p.y - ROUTE_POINT_PAD},
                 {p.x + ROUTE_POINT_PAD, p.y + ROUTE_POINT_PAD});
    }
    return box;
}

}  // namespace

std::optional<Rect> diagram_bounds(const Doc& doc) {
    return bounds_of(doc, [](Id) { return true; });
}

std::optional<Rect> diagram_bounds(const Doc& doc, std::span<const Id> ids) {
    const std::unordered_set<Id> listed(ids.begin(), ids.end());
    return bounds_of(doc, [&listed](Id id) { return listed.contains(id); });
}

Rect edge_label_box(std::string_view label, float font_size, Vec2 centre) {
    // A trailing line break adds an empty last line.
    float width = 0.0f;
    std::size_t lines = 1;
    for (std::size_t start = 0;;) {
        const std::size_t end = label.find('\n', start);
        const std::size_t len = end == std::string_view::npos ? std::string_view::npos : end - start;
        width = std::max(width, text_width(label.substr(start, len), font_size, false));
        if (end == std::string_view::npos) break;
        start = end + 1;
        ++lines;
    }
    const float height = font_size * LINE_HEIGHT_FACTOR * static_cast<float>(lines);
    const Vec2 half{(width + 12.0f) / 2.0f, (height + 2.0f) / 2.0f};
    return {centre - half, centre + half};
}

}  // namespace corv
