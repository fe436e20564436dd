#pragma once
// Layered layout of the Normal nodes: cycles broken by a depth-first search,
// layers by longest path, each later layer ordered once by the mean position
// of its predecessors and then pushed apart so nodes do not overlap.

#include "layout/layout_graph.h"
#include "model/types.h"

namespace corv {

// Writes x and y of the Normal nodes of `doc`, flowing along `dir`; Axis and
// Milestone nodes are neither read nor moved.
void layout_layered(Doc& doc, Dir dir);
void layout_layered(LayoutGraph& graph, Dir dir);

}  // namespace corv
