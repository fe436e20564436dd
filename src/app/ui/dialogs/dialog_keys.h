#pragma once
// Enter and Escape as the dialogs read them: pressed in this frame's input,
// whatever has the keyboard focus. Only the topmost dialog reads them, so
// one key press answers one dialog.

#include <vector>

#include "platform/raw_input.h"

namespace corv {

struct DialogKeys {
    bool enter = false;   // Enter or the keypad's Enter
    bool escape = false;
};

// The presses (not the repeats) among the events.
DialogKeys dialog_keys(const std::vector<RawEvent>& events);

// The keys for a dialog: none unless it is the topmost one.
inline DialogKeys keys_for(const DialogKeys& keys, bool is_topmost) { return is_topmost ? keys : DialogKeys{}; }

}  // namespace corv
