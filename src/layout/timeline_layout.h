#pragma once
// Timeline layout: milestones at equal distances on the centre line of the
// axis in their left-to-right order, labels alternately above and below.

#include "layout/layout_graph.h"
#include "model/types.h"

namespace corv {

// Places the milestones and their labels and sets the axis width; a document
// without an Axis node is left unchanged.
void layout_timeline(Doc& doc);
void layout_timeline(LayoutGraph& graph);

}  // namespace corv
