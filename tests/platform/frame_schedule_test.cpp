#include "platform/frame_schedule.h"

#include <gtest/gtest.h>

#include <limits>

namespace corv {
namespace {

constexpr FrameWait DRAW{true, std::nullopt};
constexpr FrameWait SLEEP{false, std::nullopt};
FrameWait sleep_until(double t) { return {false, t}; }

// Draws the frames the schedule wants at `now`; how many there were.
int draw_due_frames(FrameSchedule& s, double now, bool held = false) {
    int frames = 0;
    while (s.next(now).draw_now && frames < 100) {
        s.drawn(held);
        ++frames;
    }
    return frames;
}

TEST(FrameSchedule, NothingHappensNothingIsDrawn) {
    FrameSchedule s;
    EXPECT_EQ(s.next(0.0), SLEEP);
    EXPECT_EQ(s.next(1e9), SLEEP);
}

TEST(FrameSchedule, AnEventDrawsItsFrameAndTheSettlingOnesThenSleeps) {
    FrameSchedule s;
    s.event();
    EXPECT_EQ(draw_due_frames(s, 1.0), 1 + FrameSchedule::SETTLE_FRAMES);
    EXPECT_EQ(s.next(1.0), SLEEP);

    // Events in a burst do not add up; one in the middle starts the settling again.
    s.event();
    s.event();
    s.drawn(false);
    s.drawn(false);
    s.event();
    EXPECT_EQ(draw_due_frames(s, 2.0), 1 + FrameSchedule::SETTLE_FRAMES);
}

TEST(FrameSchedule, HeldInputKeepsTheFramesComing) {
    FrameSchedule s;
    s.event();
    for (int i = 0; i < 50; ++i) {
        ASSERT_TRUE(s.next(1.0).draw_now);
        s.drawn(true);
    }
    s.drawn(false);  // released
    EXPECT_EQ(s.next(1.0), SLEEP);
}

TEST(FrameSchedule, RequestedTimes) {
    FrameSchedule s;
    s.drawn(false);
    s.request(10.0, 0.5);
    s.request(10.0, 2.0);  // the earliest counts
    EXPECT_EQ(s.next(10.1), sleep_until(10.5));
    EXPECT_EQ(s.next(10.5), DRAW);
    EXPECT_EQ(s.next(11.0), DRAW);  // a late wake still draws

    // The request is served by the next frame, whatever woke it; that frame asks again if it must.
    s.event();
    EXPECT_EQ(draw_due_frames(s, 10.2), 1 + FrameSchedule::SETTLE_FRAMES);
    EXPECT_EQ(s.next(10.6), SLEEP);

    // Events while waiting for a time draw at once; the time stays asked for until a frame.
    s.request(20.0, 1.0);
    EXPECT_EQ(s.next(20.0), sleep_until(21.0));
    s.event();
    EXPECT_EQ(s.next(20.2), DRAW);
}

TEST(FrameSchedule, ImmediateAndUnusableDelays) {
    struct Case {
        double delay;
        FrameWait at_now;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {0.0, DRAW},  // the next frame, without waiting
        {-1.0, DRAW},
        {std::numeric_limits<double>::quiet_NaN(), DRAW},
        {inf, SLEEP},  // never comes
        {1e-9, sleep_until(5.0 + 1e-9)},
    };
    for (const Case& c : cases) {
        FrameSchedule s;
        s.request(5.0, c.delay);
        EXPECT_EQ(s.next(5.0), c.at_now) << c.delay;
        if (c.at_now.draw_now) {
            s.drawn(false);
            EXPECT_EQ(s.next(5.0), SLEEP) << "one frame only, for " << c.delay;
        }
    }
}

}  // namespace
}  // namespace corv
