#include "platform/input_bridge.h"

#include <algorithm>

#include <GLFW/glfw3.h>

namespace corv {

BridgedEvents bridge_events(const std::vector<RawEvent>& events) {
    BridgedEvents out;
    bool pressed_now = false;
    std::vector<int> buttons_changed;
    for (const RawEvent& event : events) {
        if (const auto* b = std::get_if<raw::MouseButton>(&event)) {
            if (std::find(buttons_changed.begin(), buttons_changed.end(), b->button) != buttons_changed.end()) {
                out.next_frame.push_back(event);
            } else {
                buttons_changed.push_back(b->button);
                out.now.push_back(event);
            }
            continue;
        }
        const auto* k = std::get_if<raw::Key>(&event);
        // From the first event that waits on, the key events wait, in their
        // order: the toolkit then sees each press and click with the keys
        // held at that moment (Shift let go just after Enter would otherwise
        // turn Shift+Enter into Enter).
        if (k && (!out.next_frame.empty() || (k->action == GLFW_RELEASE && pressed_now))) {
            out.next_frame.push_back(event);
            continue;
        }
        if (k && k->action == GLFW_PRESS) pressed_now = true;
        out.now.push_back(event);
    }
    return out;
}

}  // namespace corv
