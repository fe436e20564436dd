#pragma once
// The properties panel while a connector is selected: its label, routing,
// arrows, width and colour (Shift spreads the look to every connector),
// reversing and deleting it.

#include "app/app_state.h"
#include "model/types.h"

namespace corv {

// Draws the editor for the connector with this id; nothing when none has it.
void connection_editor(AppState& app, Id edge_id);

// Gives the connector with this id (with `all`: every connector) the style
// and records the change as one step.
void apply_edge_style(AppState& app, Id edge_id, const EdgeStyle& style, bool all);

}  // namespace corv
