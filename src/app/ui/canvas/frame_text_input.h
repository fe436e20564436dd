#pragma once
// The characters typed in this frame, as the window system sent them. The
// toolkit's own character queue holds only 16-bit characters and turns
// everything beyond (emoji) into U+FFFD, so the inline editor reads the raw
// character events when the window layer records them.

#include <optional>
#include <string>

#include "platform/raw_input.h"

namespace corv {

// Called with every frame's raw input (after the raw-input hook).
void record_frame_text(const RawInput& input);

// This frame's characters; none while nothing records the raw input (a
// toolkit context driven without a window).
std::optional<std::u32string> frame_text();

}  // namespace corv
