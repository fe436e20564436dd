#pragma once
// The keyboard steps at the end of each frame: queued canvas keys, Escape
// during a text edit, the typed text and the shortcuts.

#include <string>
#include <vector>

#include "app/app_state.h"
#include "platform/raw_input.h"

namespace corv {

// `dialog_shown`: a dialog was on screen in this frame (it may have closed
// since); then, as while one is open, the queue is dropped and no key acts.
void handle_keyboard(AppState& app, bool dialog_shown = false);

// One queued canvas key by the queued-key table.
void handle_queued_key(AppState& app, const KeyPress& press);

// The characters typed in the events, in order, as UTF-8: one text, so that
// a second character in the same frame does not start the edit over.
std::string typed_text(const std::vector<RawEvent>& events);

// Whether the text has a character that is not Unicode white space.
bool has_visible_character(const std::vector<RawEvent>& events);

}  // namespace corv
