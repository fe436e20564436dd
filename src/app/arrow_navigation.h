#pragma once
// Moving the selection with the plain arrow keys, and Shift+Tab to the parent.

#include <optional>

#include "app/app_state.h"
#include "model/geom.h"
#include "model/types.h"

namespace corv {

// The node an arrow press in `direction` (a unit step, y down) goes to from
// the node `from`: of the nodes (timeline axes left out) whose centre lies
// more than one unit ahead, the one with the least 2.5 × sideways offset +
// distance ahead; the earlier node on a tie. None without one.
std::optional<Id> arrow_target(const Doc& doc, Id from, Vec2 direction);

// The arrow key without modifiers: with nothing selected the first Normal
// node; otherwise the target of the last selected node, scrolled into view.
void arrow_navigate(AppState& app, Vec2 direction);

// With exactly one node selected, the source of the first connector into it
// from another node becomes the selection.
void select_parent(AppState& app);

}  // namespace corv
