#pragma once
// When the window shell draws. An idle window costs nothing: frames follow
// input and window events, the times the application asked for, and a held
// key or button; otherwise the shell sleeps until the next of those.

#include <optional>

namespace corv {

// What the shell does next: draw at once, or sleep until `wake_at` (seconds
// on the shell's clock), without one until the next event.
struct FrameWait {
    bool draw_now = false;
    std::optional<double> wake_at;
    bool operator==(const FrameWait&) const = default;
};

class FrameSchedule {
public:
    // Frames drawn after the one that took an event: the toolkit shows hover,
    // popups and self-sizing windows a frame or two late.
    static constexpr int SETTLE_FRAMES = 3;

    // Input, a window event (expose, resize, focus, scale, close) or events
    // held back for the next frame.
    void event();
    // A frame was drawn. While a key or mouse button is held the frames go
    // on: the toolkit times key repeat and holds by frames. The requests of
    // earlier frames are served or dropped: each frame asks for what it needs.
    void drawn(bool input_held);
    // The frame just drawn at `now` wants the next one `delay` seconds later;
    // zero, less or not a number: without waiting.
    void request(double now, double delay);

    FrameWait next(double now) const;

private:
    int frames_due_ = 0;
    std::optional<double> wake_at_;  // the earliest time the last frame asked for
};

}  // namespace corv
