#pragma once
// The properties panel while nodes are selected: text, shape, colours,
// font and line, size, the align tools for several nodes, duplicating and
// deleting. It shows the first selected node's values; most changes go to
// every selected node.

#include <cstddef>
#include <span>

#include "app/app_state.h"
#include "model/types.h"

namespace corv {

// Draws the editor; `first` is the position in app.doc.nodes of the first
// selected node.
void node_editor(AppState& app, std::size_t first);

// The node-wide changes of the editor, each recorded as one step. They act
// on every node the selection names.
void set_selected_shape(AppState& app, Shape shape);
enum class NodeColour : std::uint8_t { Fill, Line, Text };
void set_selected_colour(AppState& app, NodeColour which, Rgba colour);

}  // namespace corv
