#pragma once
// Deleting the selected connector, or the selected nodes with everything
// the diagram kind takes along, as one undo step.

#include "app/app_state.h"

namespace corv {

// A selected connector goes alone. Otherwise the selected nodes and their
// connectors go: in a flowchart, org chart or block diagram a node's children
// move up to its one parent, a mind-map node takes its branch, a timeline
// milestone and its label go together.
void delete_selection(AppState& app);

}  // namespace corv
