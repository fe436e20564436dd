/*
 * Combines a count of owed frames with one earliest wake time. Call drawn() before that frame's
 * request() calls, because it clears the wake time.
 */
#include "platform/frame_schedule.h"

#include <algorithm>
#include <cmath>

namespace corv {

// Raises the count to 4 rather than adding, so a burst of events doesn't pile up frames.
void FrameSchedule::event() { frames_due_ = std::max(frames_due_, 1 + SETTLE_FRAMES); }

void FrameSchedule::drawn(bool input_held) {
    if (frames_due_ > 0) --frames_due_;
    if (input_held) frames_due_ = std::max(frames_due_, 1);
    wake_at_.reset();
}

void FrameSchedule::request(double now, double delay) {
    // Negated so that NaN also lands here.
    if (!(delay > 0.0)) {
        frames_due_ = std::max(frames_due_, 1);
        return;
    }
    const double at = now + delay;
    if (!std::isfinite(at)) return;  // never comes
    wake_at_ = wake_at_ ? std::min(*wake_at_, at) : at;
}

FrameWait FrameSchedule::next(double now) const {
    if (frames_due_ > 0 || (wake_at_ && *wake_at_ <= now)) return {true, std::nullopt};
    return {false, wake_at_};
}

}  // namespace corv
