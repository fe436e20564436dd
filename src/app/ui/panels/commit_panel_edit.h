#pragma once
// The one way a panel control or an align tool records what it changed:
// the copy of the document taken just before the change becomes an undo
// step only when the document now differs, and all changes made while a
// pointer button stays held (a slider drag, a drag in the colour picker)
// form one step.

#include "app/app_state.h"
#include "model/types.h"

namespace corv {

// Call right after writing the change into app.doc; `before` is the copy
// taken just before writing.
void commit_panel_edit(AppState& app, Doc before);

// Ends the running drag step once no pointer button is down, so that a
// later drag records its own step even when something else (a move on the
// canvas) was recorded in between. Called every frame.
void end_drag_edit_when_released(AppState& app);

}  // namespace corv
