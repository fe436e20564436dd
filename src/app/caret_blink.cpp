#include "app/caret_blink.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <cmath>

#include "platform/window_shell.h"

namespace corv {

namespace {

// Timers wake a little early or late; the frame must see the new phase.
constexpr double PHASE_MARGIN = 0.002;

}  // namespace

double caret_blink_delay(float clock) {
    if (!std::isfinite(clock)) return CARET_PERIOD;
    const double t = clock;
    if (t <= 0.0) return CARET_SHOWN - t + PHASE_MARGIN;
    const double phase = std::fmod(t, CARET_PERIOD);
    return (phase <= CARET_SHOWN ? CARET_SHOWN - phase : CARET_PERIOD - phase) + PHASE_MARGIN;
}

void request_caret_blink_frame(FrameContext& frame) {
    if (!ImGui::GetIO().ConfigInputTextCursorBlink) return;
    // With no active item the toolkit's text state (id 0) still answers for id 0.
    const ImGuiID active = ImGui::GetActiveID();
    if (active == 0) return;
    if (const ImGuiInputTextState* edit = ImGui::GetInputTextState(active))
        frame.request_repaint_after(caret_blink_delay(edit->CursorAnim));
}

}  // namespace corv
