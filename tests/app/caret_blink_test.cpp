#include "app/caret_blink.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/window_shell.h"
#include "tests/app/headless_ui.h"

namespace corv {
namespace {

// The toolkit's rule for a blinking caret.
bool caret_shown(double clock) { return clock <= 0.0 || std::fmod(clock, CARET_PERIOD) <= CARET_SHOWN; }

TEST(CaretBlink, TheFrameAskedForShowsTheNextPhase) {
    for (const float clock : {-0.3f, -0.01f, 0.0f, 0.2f, 0.8f, 0.81f, 1.0f, 1.2f, 1.19f, 5.0f, 100.4f}) {
        const double delay = caret_blink_delay(clock);
        EXPECT_GT(delay, 0.0) << clock;
        EXPECT_LE(delay, CARET_SHOWN + std::max(0.0f, -clock) + 0.01) << clock;
        // The phase changes at the frame asked for, and not long before it.
        EXPECT_NE(caret_shown(clock + delay), caret_shown(clock)) << clock;
        EXPECT_EQ(caret_shown(clock + delay - 0.005), caret_shown(clock)) << clock;
    }
}

TEST(CaretBlink, ABrokenClockStillBlinks) {
    EXPECT_EQ(caret_blink_delay(NAN), CARET_PERIOD);
    EXPECT_EQ(caret_blink_delay(INFINITY), CARET_PERIOD);
}

// The frame's request with a real text field: asked for while it is active, not otherwise.
TEST(CaretBlink, AnActiveTextFieldAsksForTheBlinkFrame) {
    testing::HeadlessUi ui;
    std::string text = "label";
    const auto frame_with_field = [&](bool focus) {
        FrameContext frame(FrameInput{});
        ui.frame([&] {
            ImGui::Begin("edit");
            if (focus) ImGui::SetKeyboardFocusHere();
            ImGui::InputText("##text", text.data(), text.size() + 1);
            ImGui::End();
            request_caret_blink_frame(frame);
        });
        return frame.requests().repaint_after;
    };
    EXPECT_FALSE(frame_with_field(false)) << "no field is active";
    frame_with_field(true);
    const std::optional<double> asked = frame_with_field(false);
    ASSERT_TRUE(asked) << "the active field asked for nothing";
    EXPECT_GT(*asked, 0.0);
    EXPECT_LE(*asked, CARET_PERIOD);
}

}  // namespace
}  // namespace corv
