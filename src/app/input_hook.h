#pragma once
// The raw-input hook: sees the frame's input before the toolkit and takes
// the canvas keys out of it into AppState.key_queue.

#include <vector>

#include "app/app_state.h"
#include "app/key_press.h"
#include "platform/raw_input.h"

namespace corv {

// The per-event rule; true keeps the event for the toolkit. A removed press
// goes to `queue` (Escape excepted: the keyboard steps read it from the
// frame's events) and its key into `taken`, whose release is then removed too.
bool filter_canvas_keys(bool edit_running, std::vector<KeyPress>& queue, std::vector<int>& taken,
                        const RawEvent& event);

// First, while a popup of the toolkit is open, an Escape press closes it and
// is taken out. Then records the frame's keyboard events and, while no
// dialog is open, the start page is hidden and the canvas (or a running
// inline edit) owns the keyboard, removes the canvas keys. The release of a
// key taken earlier is removed in every case.
void input_hook(AppState& app, RawInput& input);

}  // namespace corv
