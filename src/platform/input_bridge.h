#pragma once
// Passing the frame's raw events on to the toolkit, which keeps key and
// button state rather than events: a press and its release in one frame
// would never be seen, and a key let go after a press of the frame would
// already be up for it. So a mouse button changes once per frame at most
// (both clicks of a double click arriving during one slow frame still
// count), a key release after a key press of the frame waits for the next
// frame, and from the first event that waits on, the key events wait with
// it, in their order.

#include <vector>

#include "platform/raw_input.h"

namespace corv {

struct BridgedEvents {
    std::vector<RawEvent> now;         // for the toolkit in this frame, in order
    std::vector<RawEvent> next_frame;  // what waits for the next frame, in order
};

BridgedEvents bridge_events(const std::vector<RawEvent>& events);

}  // namespace corv
