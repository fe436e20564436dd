#pragma once
// Small commands on the selection and the whole drawing: selecting,
// nudging, bringing to front or back, arranging now.

#include "app/app_state.h"
#include "model/types.h"

namespace corv {

// The selection becomes that one node; no check that it exists.
void select_node(AppState& app, Id id);

// The selection becomes every node in node order; no connector selected.
void select_all(AppState& app);

// Moves the selected nodes by (dx, dy); one undo step per call, except
// that calls while a pointer button stays held join the first one.
void nudge_selection(AppState& app, float dx, float dy, bool button_held);

// The selected nodes move to the end (front) or start (back) of the drawing
// order, each part keeping its order. Always one undo step.
void restack_selection(AppState& app, bool to_front);

// Grows every node to its text and lays the document out by its kind,
// whatever the automatic-layout flag says; then fits the view.
void auto_layout_now(AppState& app);

}  // namespace corv
