#pragma once
// The raw-input hook: sees the frame's input before the toolkit and takes
// the canvas keys out of it into AppState.key_queue.

#include "app/app_state.h"
#include "platform/raw_input.h"

namespace corv {

void input_hook(AppState& app, RawInput& input);

}  // namespace corv
