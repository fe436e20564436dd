#include "app/keyboard.h"

namespace corv {

// Takes this frame's queued keys; the keys act once the commands exist.
void handle_keyboard(AppState& app) { app.key_queue.clear(); }

}  // namespace corv
