#pragma once
// Adding from the pointer: a connector drawn between two nodes, a shape from
// the library or a double click, an element from a node's connection handle.

#include <optional>

#include "app/app_state.h"
#include "model/geom.h"
#include "model/routes.h"
#include "model/types.h"

namespace corv {

// A connector from -> to, selected; nothing for a self-loop or a pair that is
// already connected in that direction.
void connect_nodes(AppState& app, Id from, Id to);

// A node of `shape` centred on `point` (else on the view centre, or beside
// the one selected node, connected to it).
void add_shape_node(AppState& app, Shape shape, std::optional<Vec2> point);

// A node connected from `node`, centred on `point` or placed outwards from
// `side`; its text is being edited afterwards.
void add_connected_element(AppState& app, Id node, Side side, std::optional<Vec2> point);

}  // namespace corv
