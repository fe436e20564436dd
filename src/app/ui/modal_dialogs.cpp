#include "app/ui/modal_dialogs.h"

namespace corv {

// The dialogs come with their own windows; until then the host shows nothing.
void show_modal_dialogs(AppState&) {}

}  // namespace corv
