#pragma once
// Recording a change that was made before it was known to change anything
// (property controls, nudging, pasting one line of text): the copy taken
// beforehand becomes the undo step only when the document now differs, and
// a change made while a pointer button stays held joins the step recorded
// earlier in the same press.

#include "app/app_state.h"
#include "model/types.h"

namespace corv {

// Any pointer button held in this frame; false without a toolkit context.
bool pointer_button_held();

// Records the change from `before` to the open document.
void record_change(AppState& app, Doc before, bool button_held);

}  // namespace corv
