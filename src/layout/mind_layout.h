#pragma once
// Mind-map layout: the central node stays put and its branches spread to the
// right and the left, each side a tree growing outwards with its siblings
// stacked vertically and centred on the central node's middle line.

#include <vector>

#include "layout/layout_graph.h"
#include "model/types.h"

namespace corv {

// Arranges the tree of the central node; other nodes keep their coordinates.
void layout_mind_map(Doc& doc);
void layout_mind_map(LayoutGraph& graph);

// Stable ascending sort of `ids` by the centre y of the first node with each
// id (0 when none has it), compared by the total order of floats.
void sort_ids_by_centre_y(const Doc& doc, std::vector<Id>& ids);

}  // namespace corv
