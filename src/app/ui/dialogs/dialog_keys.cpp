/*
 * Folds a list of raw events into two flags that start clear; several presses of one key in the
 * list count once.
 */
#include "app/ui/dialogs/dialog_keys.h"

#include <GLFW/glfw3.h>

namespace corv {

DialogKeys dialog_keys(const std::vector<RawEvent>& events) {
    DialogKeys keys;
    for (const RawEvent& event : events) {
        const auto* k = std::get_if<raw::Key>(&event);
        if (!k || k->action != GLFW_PRESS) continue;
        if (k->key == GLFW_KEY_ENTER || k->key == GLFW_KEY_KP_ENTER) keys.enter = true;
        if (k->key == GLFW_KEY_ESCAPE) keys.escape = true;
    }
    return keys;
}

}  // namespace corv
