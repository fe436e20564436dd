/*
 * Forwards both dialog bodies, with is_topmost unchanged, to the functions that draw them and act
 * on their answers.
 */
#include "app/ui/dialogs/dialog_bodies.h"

#include "app/ui/dialogs/export_dialog.h"
#include "app/ui/dialogs/import_dialog.h"

namespace corv {

void import_dialog_body(AppState& app, bool is_topmost) { import_dialog_ui(app, is_topmost); }

void export_dialog_body(AppState& app, bool is_topmost) { export_dialog_ui(app, is_topmost); }

}  // namespace corv
