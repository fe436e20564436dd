#pragma once
// The pointer of the panel harnesses: every step sets it and runs one
// headless frame of the harness, so the panel sees hover, press, move and
// release as a user makes them.

#include <imgui.h>

#include <functional>
#include <utility>

#include "tests/app/headless_ui.h"

namespace corv::testing {

class HeadlessPointer {
public:
    explicit HeadlessPointer(std::function<void()> frame) : frame_(std::move(frame)) {}

    void move_to(ImVec2 p) {
        HeadlessUi::set_mouse(p, false);
        frame_();
    }
    // Press and release over the point, one frame each, after a frame of hovering.
    void click_at(ImVec2 p) {
        move_to(p);
        HeadlessUi::set_mouse(p, true);
        frame_();
        HeadlessUi::set_mouse(p, false);
        frame_();
    }
    // Presses at `from`, moves in `steps` frames to `to` and releases there.
    void drag(ImVec2 from, ImVec2 to, int steps = 4) {
        move_to(from);
        HeadlessUi::set_mouse(from, true);
        frame_();
        for (int i = 1; i <= steps; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(steps);
            HeadlessUi::set_mouse(ImVec2(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t), true);
            frame_();
        }
        HeadlessUi::set_mouse(to, false);
        frame_();
    }

private:
    std::function<void()> frame_;
};

}  // namespace corv::testing
