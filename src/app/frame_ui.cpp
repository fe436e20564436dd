/*
 * Runs one frame's interface and returns the layout taken before dialogs and keys are handled.
 */
#include "app/frame_ui.h"

#include "app/keyboard.h"
#include "app/ui/dialogs/modal_dialogs.h"

namespace corv {

RegionLayout frame_ui(AppState& app) {
    RegionLayout layout = window_regions(app);
    show_modal_dialogs(app);
    handle_keyboard(app);
    return layout;
}

}  // namespace corv
