/*
 * Pushes the earlier copy as an undo step only if the document changed, and lets app.drag_edit
 * merge further changes while a button is held.
 */
#include "app/property_change.h"

#include <utility>

#include <imgui.h>

#include "app/undo.h"
#include "model/doc_ops.h"

namespace corv {

bool pointer_button_held() { return ImGui::GetCurrentContext() != nullptr && ImGui::IsAnyMouseDown(); }

void record_change(AppState& app, Doc before, bool button_held) {
    if (doc_eq(before, app.doc)) return;
    if (button_held && app.drag_edit) {
        app.modified = true;
        return;
    }
    push_undo(app, std::move(before));
    app.drag_edit = button_held;
}

}  // namespace corv
