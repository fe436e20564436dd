#pragma once
// What lies under a document point: the topmost node, the nearest connector.
// Tolerances are screen points, turned into document units by the zoom; a
// zoom that is not above 0 (an empty canvas) finds nothing.

#include <optional>
#include <span>

#include "model/geom.h"
#include "model/routes.h"
#include "model/types.h"

namespace corv {

inline constexpr float NODE_HIT_TOLERANCE = 3.0f;   // screen points around the box
inline constexpr float NODE_BOX_ONLY_SIZE = 30.0f;  // screen points: smaller nodes hit by box
inline constexpr float EDGE_HIT_TOLERANCE = 6.0f;   // screen points around the line

// Crossing rule: inside the closed polygon (no tolerance).
bool point_in_polygon(std::span<const Vec2> polygon, Vec2 p);

// Smallest distance from p to the segments of the route; infinite below 2 points.
float distance_to_route(std::span<const Vec2> route, Vec2 p);

// The point at half the route's length, where its label sits. The first
// point when no segment has length; a route of one point gives that point.
// Requires a route of at least one point.
Vec2 route_half_point(std::span<const Vec2> route);

// The last node in document order (the one drawn on top) under p.
std::optional<Id> node_at(const Doc& doc, Vec2 p, float zoom);

// Routes per connector, in document order, when the caller keeps them;
// an empty optional is a connector without route.
using EdgeRoutes = std::span<const std::optional<Route>>;

// The connector nearest to p within tolerance (a label box under p counts as
// distance 0); on equal distance the earlier connector. `routes`, when not
// empty, must hold one entry per connector of `doc`.
std::optional<Id> edge_at(const Doc& doc, const NodeIndex& index, Vec2 p, float zoom,
                          EdgeRoutes routes = {});

}  // namespace corv
