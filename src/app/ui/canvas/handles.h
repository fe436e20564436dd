#pragma once
// Canvas hit tests in screen points: the node and connector under the
// pointer through the view, and the connection and resize handles that the
// canvas draws, at the positions it hits them. Nothing is found through a
// view whose zoom is not above 0.

#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "app/ui/canvas/resize_handle.h"
#include "app/ui/canvas/view.h"
#include "model/geom.h"
#include "model/hit_test.h"
#include "model/routes.h"
#include "model/types.h"

namespace corv {

inline constexpr float CONNECTION_HANDLE_DISTANCE = 18.0f;  // screen points from the box
inline constexpr float CONNECTION_HANDLE_RADIUS = 10.0f;    // hit when closer than this
inline constexpr float CONNECTION_HANDLE_MIN_ZOOM = 0.35f;
inline constexpr float RESIZE_HANDLE_RADIUS = 7.0f;

struct ConnectionHandle {
    Side side = Side::Top;
    Vec2 pos;  // screen point, centre of the handle
    bool operator==(const ConnectionHandle&) const = default;
};

std::optional<Id> node_at(const Doc& doc, const View& view, Vec2 screen);

// `routes`, when not empty, holds one route per connector of `doc`.
std::optional<Id> edge_at(const Doc& doc, const NodeIndex& index, const View& view, Vec2 screen,
                          EdgeRoutes routes = {});

// Top, Right, Bottom, Left, 18 points outside the node's screen box; none
// for a missing node or an Axis.
std::vector<ConnectionHandle> connection_handles(const Doc& doc, Id node, const View& view);

// What connection_handle_at reads besides the document and the view.
struct HandleContext {
    std::span<const Id> selection;
    std::optional<Id> hovered;
    bool gesture_running = false;  // a pointer gesture runs
    bool editing = false;          // an inline text edit runs
};

struct ConnectionHandleHit {
    std::optional<Id> node;  // whose handles were tested
    std::optional<Side> side;
    bool operator==(const ConnectionHandleHit&) const = default;
};

ConnectionHandleHit connection_handle_at(const Doc& doc, const View& view, const HandleContext& ctx,
                                         Vec2 screen);

// Eight screen points in ResizeHandle order; none for a missing node.
std::vector<Vec2> resize_handle_positions(const Doc& doc, Id node, const View& view);

std::optional<std::pair<Id, ResizeHandle>> resize_handle_at(const Doc& doc, const View& view,
                                                            std::span<const Id> selection,
                                                            Vec2 screen);

}  // namespace corv
