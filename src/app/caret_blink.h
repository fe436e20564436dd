#pragma once
// The caret of the active text field blinks by the toolkit's clock; with no
// input the window draws only when asked, so a running edit asks for the
// frame that shows the caret's next phase.

namespace corv {

class FrameContext;

// The toolkit shows the caret while its blink clock is at most 0 (just after
// input) and then for the first 0.8 s of every 1.2 s.
inline constexpr double CARET_SHOWN = 0.8;
inline constexpr double CARET_PERIOD = 1.2;

// Seconds from a blink clock at `clock` until the caret changes phase, a
// little after it so that the frame falls in the new phase.
double caret_blink_delay(float clock);

// Asks for that frame when a text field is active (call after the frame's UI).
void request_caret_blink_frame(FrameContext& frame);

}  // namespace corv
