#pragma once
// Steps of the canvas frame filled by the pointer gestures, the canvas
// context menu and the inline text editor; canvas_ui calls each at its
// place in the frame.

#include "app/app_state.h"
#include "app/ui/canvas/canvas_widget.h"

namespace corv {

// The first three return true when they may have changed the document, so
// that the canvas brings its kept geometry up to date before it paints;
// comparing the whole document again in every frame would cost the time
// of a frame's painting on large documents.

// Drag start, motion and end, then the click, double-click and
// secondary-click rules, from the canvas widget's response.
bool canvas_pointer_rules(AppState& app, const CanvasResponse& response);

// The toolkit's context menu on the canvas widget, opened by a secondary
// click (never by the release of a right-button drag), with its body.
bool canvas_context_menu_host(AppState& app, const CanvasResponse& response);

// The drop of a shape dragged in from the shape library.
bool canvas_library_drop(AppState& app);

// The inline text editor while an edit runs.
void canvas_text_editor(AppState& app);

}  // namespace corv
