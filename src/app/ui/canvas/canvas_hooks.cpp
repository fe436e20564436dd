#include "app/ui/canvas/canvas_hooks.h"

namespace corv {

// TODO(pointer gestures): drag start / motion / end, click, double click,
// secondary click.
bool canvas_pointer_rules(AppState&, const CanvasResponse&) { return false; }

// TODO(context menu): open on a secondary click, draw canvas_context_menu.
bool canvas_context_menu_host(AppState&) { return false; }

// TODO(pointer gestures): add the dropped library shape, clear library_drag.
bool canvas_library_drop(AppState&) { return false; }

// TODO(inline editor): the text field over the edited element.
void canvas_text_editor(AppState&) {}

}  // namespace corv
