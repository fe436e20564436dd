#pragma once
// The modal-dialog host: shows every dialog whose request is set in
// AppState, in the order new diagram, import, export, unsaved changes,
// error, about.

#include "app/app_state.h"

namespace corv {

void show_modal_dialogs(AppState& app);

}  // namespace corv
