/*
 * Derives the dialog state anew from the request fields on each call.
 */
#include "app/app_state.h"

namespace corv {

bool dialog_open(const AppState& app) {
    return app.new_dialog || app.import_dialog || app.export_dialog || app.pending || app.error ||
           app.about_open;
}

}  // namespace corv
