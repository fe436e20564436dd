/*
 * Forwards each window region to the panel that fills it, so the layout code can pass plain
 * functions taking only AppState.
 */
#include "app/ui/region_bodies.h"

#include <imgui.h>

#include "app/ui/canvas/canvas.h"
#include "app/ui/panels/properties_panel.h"
#include "app/ui/panels/shape_library.h"
#include "app/ui/panels/start_page.h"
#include "app/ui/panels/status_bar.h"
#include "app/ui/panels/toolbar.h"

namespace corv {

void top_bar(AppState& app) { toolbar(app); }
void bottom_bar(AppState& app) { status_bar(app); }
void left_panel(AppState& app) { shape_library(app); }
void start_page_column(AppState& app) { start_page_body(app); }

void right_panel(AppState& app) { properties_panel(app); }

void canvas_area(AppState& app) {
    const ImVec2 pos = ImGui::GetWindowPos();
    const ImVec2 size = ImGui::GetWindowSize();
    // The far corner is position plus size: a window at x 206 and 800 wide ends at 1006.
    canvas_ui(app, Rect{{pos.x, pos.y}, {pos.x + size.x, pos.y + size.y}});
}

}  // namespace corv
