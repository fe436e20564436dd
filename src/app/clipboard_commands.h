#pragma once
// Copy, cut, paste and duplicate. A copy of elements goes to the clipboard as
// a picture for other programs and into a private copy that only this program
// pastes, and only while nothing else has been put on the clipboard since.
// Text from the clipboard becomes new elements or a table import.

#include <optional>
#include <string>
#include <string_view>

#include "app/app_state.h"
#include "model/types.h"

namespace corv {

// The selected elements (with the connectors between them), or with nothing
// selected the whole diagram as a picture only.
void copy_selection(AppState& app);

// Copy, then delete the selection.
void cut_selection(AppState& app);

// Pastes the private copy 30 units right and down of where it was copied
// (further with every paste); false and no change when there is none or the
// clipboard has had other content since.
bool paste_internal(AppState& app);

// Copies of the selected elements 30 units right and down, selected; the
// private copy stays what it was.
void duplicate_selection(AppState& app);

// Clipboard text: a table (tabs over two lines or more) goes to the table
// import; one line into one selected element replaces its text; otherwise the
// lines become children of the one selected element, or new elements below
// the view centre. `button_held` as for the property controls.
void paste_text(AppState& app, std::string_view text, bool button_held);

// The paste command: the private copy, else the event's text, else the
// clipboard's text.
void paste(AppState& app, std::optional<std::string> event_text);

}  // namespace corv
