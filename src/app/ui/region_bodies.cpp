#include "app/ui/region_bodies.h"

namespace corv {

// Empty until their panels exist; the regions around them are laid out,
// filled and shown by their rules already.
void top_bar(AppState&) {}
void bottom_bar(AppState&) {}
void left_panel(AppState&) {}
void right_panel(AppState&) {}
void start_page_column(AppState&) {}

// The place of canvas_ui (application state, the central area's ui): until
// the canvas exists the central area shows only its fill.
void canvas_area(AppState&) {}

}  // namespace corv
