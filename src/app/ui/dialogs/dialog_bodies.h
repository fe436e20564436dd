#pragma once
// The import and export windows' contents, drawn inside the window the
// dialog host opens for them. Each takes its request from AppState, carries
// out its answers and clears the request when it closes; Enter and Escape
// count only when `is_topmost`.

#include "app/app_state.h"

namespace corv {

void import_dialog_body(AppState& app, bool is_topmost);
void export_dialog_body(AppState& app, bool is_topmost);

}  // namespace corv
