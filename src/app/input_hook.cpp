#include "app/input_hook.h"

#include <GLFW/glfw3.h>
#include <imgui_internal.h>

#include <algorithm>
#include <optional>

#include "app/keyboard_focus.h"

namespace corv {

namespace {

std::optional<CanvasKey> canvas_key(int key) {
    switch (key) {
    case GLFW_KEY_TAB: return CanvasKey::Tab;
    case GLFW_KEY_ENTER:
    case GLFW_KEY_KP_ENTER: return CanvasKey::Enter;
    case GLFW_KEY_DOWN: return CanvasKey::ArrowDown;
    case GLFW_KEY_LEFT: return CanvasKey::ArrowLeft;
    case GLFW_KEY_RIGHT: return CanvasKey::ArrowRight;
    case GLFW_KEY_UP: return CanvasKey::ArrowUp;
    case GLFW_KEY_DELETE: return CanvasKey::Delete;
    case GLFW_KEY_F2: return CanvasKey::F2;
    default: return std::nullopt;
    }
}

// Whether the key is taken from the toolkit while an edit runs or not.
bool taken_in(CanvasKey key, bool edit_running, bool shift) {
    // During an edit, arrows, Delete and F2 stay with the text field. Tab is taken regardless, and
    // Enter too, except that Shift+Enter reaches the field while editing.
    switch (key) {
    case CanvasKey::Tab: return true;
    case CanvasKey::Enter: return !(edit_running && shift);
    default: return !edit_running;
    }
}

KeyPress press_of(CanvasKey key, int mods) {
    KeyPress p;
    // Holds the CanvasKey value, not the GLFW key code; keys_taken holds the GLFW codes.
    p.key = static_cast<std::uint8_t>(key);
    p.alt = (mods & GLFW_MOD_ALT) != 0;
    p.ctrl = (mods & GLFW_MOD_CONTROL) != 0;
    p.shift = (mods & GLFW_MOD_SHIFT) != 0;
    p.command = p.ctrl;
    return p;
}

bool is_taken(const std::vector<int>& taken, int key) {
    return std::find(taken.begin(), taken.end(), key) != taken.end();
}

// A release whose press was taken goes with it.
bool release_of_taken(std::vector<int>& taken, const RawEvent& event) {
    const auto* k = std::get_if<raw::Key>(&event);
    if (!k || k->action != GLFW_RELEASE) return false;
    const auto it = std::find(taken.begin(), taken.end(), k->key);
    if (it == taken.end()) return false;
    // Forgotten once released, so the next press of the same key is decided afresh.
    taken.erase(it);
    return true;
}

bool is_escape_press(const RawEvent& event) {
    const auto* k = std::get_if<raw::Key>(&event);
    return k && k->key == GLFW_KEY_ESCAPE && k->action != GLFW_RELEASE;
}

// Whether one of the toolkit's popups (a menu, a context menu, a combo's
// list) was on screen in the frame before.
bool popup_shown() {
    const ImGuiContext* g = ImGui::GetCurrentContext();
    if (!g) return false;
    for (const ImGuiPopupData& popup : g->OpenPopupStack) {
        if (popup.Window && popup.Window->Active) return true;
    }
    return false;
}

// Escape closes the open popups and is used up by that: no dialog, text
// field or shortcut sees it. The toolkit leaves this to keyboard navigation,
// which stays off.
void escape_closes_popups(std::vector<int>& taken, RawInput& input) {
    if (!popup_shown() || std::none_of(input.events.begin(), input.events.end(), is_escape_press)) return;
    ImGui::ClosePopupToLevel(0, true);
    std::erase_if(input.events, is_escape_press);
    if (!is_taken(taken, GLFW_KEY_ESCAPE)) taken.push_back(GLFW_KEY_ESCAPE);
}

}  // namespace

bool filter_canvas_keys(bool edit_running, std::vector<KeyPress>& queue, std::vector<int>& taken,
                        const RawEvent& event) {
    // Returns true when the event stays with the toolkit. Text events and other non-key events
    // always do.
    const auto* k = std::get_if<raw::Key>(&event);
    if (!k) return true;
    if (k->action == GLFW_RELEASE) return !release_of_taken(taken, event);
    // The text field would restore its text and stop on its own; the edit's
    // cancelling is the keyboard steps' to do.
    if (k->key == GLFW_KEY_ESCAPE) {
        if (!edit_running) return true;
        // Not added to the queue, unlike the keys below; the press can still be found in
        // frame_events, which is filled before filtering. Checking the list first keeps each key
        // code in it once, so a single release clears it.
        if (k->action == GLFW_PRESS && !is_taken(taken, k->key)) taken.push_back(k->key);
        return false;
    }
    const std::optional<CanvasKey> key = canvas_key(k->key);
    if (!key || !taken_in(*key, edit_running, (k->mods & GLFW_MOD_SHIFT) != 0)) return true;
    // Repeats act as presses; only a press decides about the release.
    queue.push_back(press_of(*key, k->mods));
    if (k->action == GLFW_PRESS && !is_taken(taken, k->key)) taken.push_back(k->key);
    return false;
}

void input_hook(AppState& app, RawInput& input) {
    escape_closes_popups(app.keys_taken, input);
    app.frame_events.clear();
    for (const RawEvent& event : input.events) {
        if (std::holds_alternative<raw::Key>(event) || std::holds_alternative<raw::Text>(event))
            app.frame_events.push_back(event);
    }

    const bool edit_running = app.text_edit.running();
    const bool active = !dialog_open(app) && !app.start_page &&
                        (edit_running || !keyboard_focus_elsewhere(app.canvas_id));
    std::vector<RawEvent> kept;
    kept.reserve(input.events.size());
    for (RawEvent& event : input.events) {
        const bool keep = active ? filter_canvas_keys(edit_running, app.key_queue, app.keys_taken, event)
                                 : !release_of_taken(app.keys_taken, event);
        if (keep) kept.push_back(std::move(event));
    }
    input.events = std::move(kept);
}

}  // namespace corv
