#pragma once
// Measurements built on connector routes: the box of a whole drawing (or of
// some nodes with the connectors among them) and the box of a connector label.

#include <functional>
#include <optional>
#include <span>
#include <string_view>

#include "model/geom.h"
#include "model/routes.h"
#include "model/types.h"

namespace corv {

// A box in double precision: a node's x + w, or the span between far-apart
// nodes, may lie beyond the float range while every coordinate is a float.
struct WideRect {
    double min_x = 0.0, min_y = 0.0, max_x = 0.0, max_y = 0.0;
    double width() const { return max_x - min_x; }
    double height() const { return max_y - min_y; }
    double centre_x() const { return min_x * 0.5 + max_x * 0.5; }
    double centre_y() const { return min_y * 0.5 + max_y * 0.5; }
    bool operator==(const WideRect&) const = default;
};

// Every node and every routed connector; none for a document without nodes.
// Route points that are not finite (their float arithmetic overflowed) are
// left out.
std::optional<WideRect> diagram_extent(const Doc& doc);

// The same from routes found before: route_of(i) points to the route of
// doc.edges[i] as edge_route gives it.
std::optional<WideRect> diagram_extent(const Doc& doc,
                                       const std::function<const std::optional<Route>*(std::size_t)>& route_of);

// Only the nodes whose id is listed and the connectors with both ends listed;
// none when no node is listed (an empty list included).
std::optional<WideRect> diagram_extent(const Doc& doc, std::span<const Id> ids);

// An extent in floats, each side held within the float range.
std::optional<Rect> float_bounds(const std::optional<WideRect>& box);

// The same boxes in floats, each side held within the float range.
std::optional<Rect> diagram_bounds(const Doc& doc);
std::optional<Rect> diagram_bounds(const Doc& doc, std::span<const Id> ids);

// The box of a connector label centred on `centre`: the widest line plus
// 12, and 1.3 x font size per line plus 2.
Rect edge_label_box(std::string_view label, float font_size, Vec2 centre);

}  // namespace corv
