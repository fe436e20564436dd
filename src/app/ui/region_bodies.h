#pragma once
// The bodies of the window regions. Each draws into the region's ui; the
// toolbar, status bar, shape library, properties panel, start page and
// canvas fill them in.

#include "app/app_state.h"

namespace corv {

// One left-to-right row: the toolbar.
void top_bar(AppState& app);
// One right-to-left row: the status and zoom bar.
void bottom_bar(AppState& app);
// Inside a vertical scroll area: the shape library.
void left_panel(AppState& app);
// Inside a vertical scroll area: the properties panel.
void right_panel(AppState& app);
// Inside a vertical scroll area: the start page column.
void start_page_column(AppState& app);
// The whole central area while the start page is hidden: the canvas.
void canvas_area(AppState& app);

}  // namespace corv
