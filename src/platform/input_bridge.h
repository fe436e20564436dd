#pragma once
// Passing the frame's raw events on to the toolkit, which keeps key state
// rather than key events: a press and its release in one frame would never
// be seen, and a key let go after a press of the frame would already be up
// for it. So a release after a press of the frame waits for the next frame,
// and the key events after it wait with it, in their order.

#include <vector>

#include "platform/raw_input.h"

namespace corv {

struct BridgedEvents {
    std::vector<RawEvent> now;         // for the toolkit in this frame, in order
    std::vector<RawEvent> next_frame;  // from the first release after a press of this frame
};

BridgedEvents bridge_events(const std::vector<RawEvent>& events);

}  // namespace corv
