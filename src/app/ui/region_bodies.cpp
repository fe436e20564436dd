#include "app/ui/region_bodies.h"

#include <imgui.h>

#include "app/ui/canvas/canvas.h"
#include "app/ui/panels/properties_panel.h"

namespace corv {

// Empty until their panels exist; the regions around them are laid out,
// filled and shown by their rules already.
void top_bar(AppState&) {}
void bottom_bar(AppState&) {}
void left_panel(AppState&) {}
void start_page_column(AppState&) {}

void right_panel(AppState& app) { properties_panel(app); }

void canvas_area(AppState& app) {
    const ImVec2 pos = ImGui::GetWindowPos();
    const ImVec2 size = ImGui::GetWindowSize();
    canvas_ui(app, Rect{{pos.x, pos.y}, {pos.x + size.x, pos.y + size.y}});
}

}  // namespace corv
