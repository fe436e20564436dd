#pragma once
// Growing a diagram along its structure: Enter adds an element on the same
// level as the selected one, Tab a child, Ctrl+Enter several at once.

#include <cstdint>
#include <optional>

#include "app/app_state.h"
#include "model/types.h"

namespace corv {

// The Enter/Tab command: `count` elements (0 counts as 1) beside or below
// the last selected node, as one undo step; the new elements end selected
// (a timeline's labels rather than its dots) and one alone is being edited.
void add_elements(AppState& app, bool child, std::uint32_t count);

// Inserts one element relative to `anchor` and returns its id (a timeline's
// new milestone dot); nothing when nothing could be inserted. Records no undo
// step, runs no layout and leaves the selection alone.
std::optional<Id> insert_relative(AppState& app, Id anchor, bool child);

// Position of the node's main branch among the children of its root; 0 for
// a root, on a cycle and without connectors.
unsigned sibling_index(const EdgeList& edges, Id node);

}  // namespace corv
