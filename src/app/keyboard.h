#pragma once
// The keyboard steps at the end of each frame: queued canvas keys, Escape
// during a text edit, the toolkit's clipboard and text events, shortcuts.

#include "app/app_state.h"

namespace corv {

void handle_keyboard(AppState& app);

}  // namespace corv
