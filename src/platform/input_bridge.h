#pragma once
// Passing the frame's raw events on to the toolkit, which keeps key state
// rather than key events: a press and its release in one frame would never
// be seen, so such a release waits for the next frame.

#include <vector>

#include "platform/raw_input.h"

namespace corv {

struct BridgedEvents {
    std::vector<RawEvent> now;         // for the toolkit in this frame, in order
    std::vector<RawEvent> next_frame;  // releases whose press came in this frame
};

BridgedEvents bridge_events(const std::vector<RawEvent>& events);

}  // namespace corv
