#include "app/frame_ui.h"

#include "app/keyboard.h"
#include "app/ui/dialogs/modal_dialogs.h"

namespace corv {

RegionLayout frame_ui(AppState& app) {
    RegionLayout layout = window_regions(app);
    // The keys that answered a dialog in this frame are the dialog's: once it
    // has closed they must not act on the canvas too.
    const bool dialog_shown = dialog_open(app);
    show_modal_dialogs(app);
    handle_keyboard(app, dialog_shown);
    return layout;
}

}  // namespace corv
