/*
 * Passes record_change the earlier document and whether a pointer button is held, and clears the
 * drag flag whenever none is.
 */
#include "app/ui/panels/commit_panel_edit.h"

#include <utility>

#include "app/property_change.h"

namespace corv {

void commit_panel_edit(AppState& app, Doc before) {
    const bool held = pointer_button_held();
    if (!held) app.drag_edit = false;
    record_change(app, std::move(before), held);
}

void end_drag_edit_when_released(AppState& app) {
    if (!pointer_button_held()) app.drag_edit = false;
}

}  // namespace corv
