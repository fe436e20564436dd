#include "platform/input_bridge.h"

#include <GLFW/glfw3.h>

#include <algorithm>

namespace corv {

BridgedEvents bridge_events(const std::vector<RawEvent>& events) {
    BridgedEvents out;
    std::vector<int> pressed_now;
    for (const RawEvent& event : events) {
        const auto* k = std::get_if<raw::Key>(&event);
        if (k && k->action == GLFW_RELEASE &&
            std::find(pressed_now.begin(), pressed_now.end(), k->key) != pressed_now.end()) {
            out.next_frame.push_back(event);
            continue;
        }
        if (k && k->action == GLFW_PRESS) pressed_now.push_back(k->key);
        out.now.push_back(event);
    }
    return out;
}

}  // namespace corv
