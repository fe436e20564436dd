#pragma once
// Document geometry the painters and hit tests would otherwise rebuild for
// every frame: the id index, every connector's route with its bounds, and
// the label boxes. All in document units, so one build serves every view
// until the document changes; the results equal recomputation exactly.

#include <optional>
#include <vector>

#include "model/geom.h"
#include "model/routes.h"
#include "model/types.h"

namespace corv {

struct DocGeometry {
    NodeIndex index;
    // One entry per connector, in document order.
    std::vector<std::optional<Route>> routes;     // none when an end node is missing
    std::vector<Rect> route_bounds;               // of the route points (with a route)
    std::vector<std::optional<Rect>> label_boxes; // with a route and a non-empty label
};

DocGeometry build_doc_geometry(const Doc& doc);

// The box of the route's points; the route must not be empty.
Rect route_bounds(const Route& route);

}  // namespace corv
