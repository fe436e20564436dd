#pragma once
// Starting, finishing and cancelling the inline edit of a node text or a
// connector label. The text field writes every keystroke into the document at
// once; an edit is one undo step, taken back when nothing changed.

#include <optional>
#include <string>

#include "app/app_state.h"
#include "app/text_edit.h"
#include "model/types.h"

namespace corv {

// Finishes a running edit, then starts one on the element when it exists,
// recording the undo step. An initial text (a typed first letter) replaces
// the whole text and puts the cursor after it; without one the whole text is
// selected.
void start_text_edit(AppState& app, EditTarget target, Id id, std::optional<std::string> initial_text);

// A connector's label, or a node's text with the node grown to fit it. A
// missing element drops the text.
void set_element_text(AppState& app, EditTarget target, Id id, std::string text);

// Ends the running edit keeping the typed text: an unchanged text takes the
// edit's undo step back; a changed node text re-runs the automatic layout.
void finish_text_edit(AppState& app);

// Ends the running edit restoring the text it started from (Escape).
void cancel_text_edit(AppState& app);

// Drops the running edit with no comparison, restore or layout.
void abandon_text_edit(AppState& app);

}  // namespace corv
