#include "app/ui/canvas_hooks.h"

namespace corv {

// TODO(pointer gestures): drag start / motion / end, click, double click,
// secondary click.
void canvas_pointer_rules(AppState&, const CanvasResponse&) {}

// TODO(context menu): open on a secondary click, draw canvas_context_menu.
void canvas_context_menu_host(AppState&) {}

// TODO(pointer gestures): add the dropped library shape, clear library_drag.
void canvas_library_drop(AppState&) {}

// TODO(inline editor): the text field over the edited element.
void canvas_text_editor(AppState&) {}

}  // namespace corv
