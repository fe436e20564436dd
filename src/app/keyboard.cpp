/*
 * Turns one frame's keyboard input into edits and commands. Canvas keys arrive in a queue that the
 * input hook filled; typed text and shortcuts are read from the frame's recorded events. The queue
 * is handled first, because a press in it can start or finish a text edit, and a running edit then
 * blocks typed text and shortcuts. An open dialog stops the processing at each stage, and a
 * focused text field stops the last one.
 */
#include "app/keyboard.h"

#include <GLFW/glfw3.h>
#include <imgui.h>

#include <utility>

#include "app/add_elements.h"
#include "app/arrow_navigation.h"
#include "app/clipboard_commands.h"
#include "app/delete_elements.h"
#include "app/file_commands.h"
#include "app/keyboard_focus.h"
#include "app/property_change.h"
#include "app/selection_ops.h"
#include "app/text_edit_ops.h"
#include "app/undo.h"
#include "app/ui/canvas/view.h"
#include "model/doc_ops.h"
#include "model/utf8.h"

namespace corv {

namespace {

// A factor rather than an amount: from zoom 1.0 one step in asks for 1.2, one step out for about
// 0.83.
constexpr float ZOOM_STEP = 1.2f;
constexpr float BIG_NUDGE = 10.0f;

Vec2 direction_of(CanvasKey key) {
    switch (key) {
    case CanvasKey::ArrowDown: return {0.0f, 1.0f};
    case CanvasKey::ArrowLeft: return {-1.0f, 0.0f};
    case CanvasKey::ArrowRight: return {1.0f, 0.0f};
    case CanvasKey::ArrowUp: return {0.0f, -1.0f};
    default: return {};
    }
}

// The code points with Unicode's White_Space property. Zero-width space (U+200B) is not among
// them, so it counts as visible.
bool is_white_space(unsigned c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// Reads the modifiers as the toolkit holds them now, not those of a single event. Super counts as
// well as Ctrl, so text arriving with either held starts no edit.
bool shortcut_modifier_held() {
    if (!ImGui::GetCurrentContext()) return false;
    const ImGuiIO& io = ImGui::GetIO();
    return io.KeyCtrl || io.KeySuper;
}

// Typed text starts editing the one selected Normal node with that text.
void typed_text_step(AppState& app) {
    if (app.space_pan || shortcut_modifier_held() || app.selection.size() != 1) return;
    // Blanks alone start nothing, but they are kept beside a visible character: " a" starts the
    // edit with both characters.
    if (!has_visible_character(app.frame_events)) return;
    const Node* node = find_node(std::as_const(app.doc), app.selection.front());
    if (!node || node->role != Role::Normal) return;
    start_text_edit(app, EditTarget::Node, node->id, typed_text(app.frame_events));
}

// Lives for one frame's events, so that several presses or repeats in the same frame copy or cut
// once and paste once.
struct ShortcutFlags {
    bool copy_done = false;
    bool paste_done = false;
};

// The recorded events still contain the canvas keys, since the input hook records them before
// filtering. Tab, Enter, the arrows, Delete and F2 therefore have no case here; with one, a press
// would act twice, once from the queue and once from here.
void shortcut(AppState& app, const raw::Key& k, ShortcutFlags& flags) {
    const bool ctrl = (k.mods & GLFW_MOD_CONTROL) != 0;
    const bool shift = (k.mods & GLFW_MOD_SHIFT) != 0;
    if (!ctrl) {
        if (k.key == GLFW_KEY_ESCAPE) {
            app.selection.clear();
            app.selected_edge.reset();
            app.drag = drag::None{};
        } else if (k.key == GLFW_KEY_BACKSPACE) {
            // Backspace is not a canvas key, so it gets here only after the checks for a running
            // edit and a focused text field.
            delete_selection(app);
        }
        return;
    }
    switch (k.key) {
    case GLFW_KEY_MINUS:
    case GLFW_KEY_KP_SUBTRACT: set_zoom(app.view, app.view.zoom / ZOOM_STEP); break;
    case GLFW_KEY_EQUAL:
    case GLFW_KEY_KP_ADD:
    case GLFW_KEY_KP_EQUAL: set_zoom(app.view, app.view.zoom * ZOOM_STEP); break;
    case GLFW_KEY_0:
    case GLFW_KEY_KP_0: app.view.fit_request = true; break;
    case GLFW_KEY_1:
    case GLFW_KEY_KP_1: set_zoom(app.view, 1.0f); break;
    case GLFW_KEY_A: select_all(app); break;
    case GLFW_KEY_C:
        // Copy and cut share one flag: whichever comes first in the frame is the one that runs.
        if (!flags.copy_done) copy_selection(app);
        flags.copy_done = true;
        break;
    case GLFW_KEY_D: duplicate_selection(app); break;
    case GLFW_KEY_E: app.export_dialog = false; break;
    case GLFW_KEY_I: request_file_command(app, file_command::Import{}); break;
    case GLFW_KEY_L: auto_layout_now(app); break;
    case GLFW_KEY_N: {
        file_command::New command;
        // A free drawing leaves the kind empty, and run_file_command then falls back to Org.
        if (app.doc.kind != DiagramKind::Free) command.kind = app.doc.kind;
        request_file_command(app, command);
        break;
    }
    case GLFW_KEY_O: request_file_command(app, file_command::Open{}); break;
    case GLFW_KEY_S:
        if (shift) {
            save_as(app);
        } else {
            save(app);
        }
        break;
    case GLFW_KEY_V:
        if (!flags.paste_done) {
            flags.paste_done = true;
            paste(app, std::nullopt);
        }
        break;
    case GLFW_KEY_X:
        if (!flags.copy_done) cut_selection(app);
        flags.copy_done = true;
        break;
    case GLFW_KEY_Y: undo_redo(app, false); break;
    // The second argument is true for undo and false for redo, so Ctrl+Shift+Z does the same as
    // Ctrl+Y.
    case GLFW_KEY_Z: undo_redo(app, !shift); break;
    default: break;
    }
}

void events_and_shortcuts(AppState& app) {
    // A copy, so the loop does not depend on what the commands it runs do to the application
    // state.
    const std::vector<RawEvent> events = app.frame_events;
    ShortcutFlags flags;
    bool text_handled = false;
    for (const RawEvent& event : events) {
        // A shortcut that opened a dialog hands the keyboard over to it.
        if (dialog_open(app)) return;
        if (std::holds_alternative<raw::Text>(event)) {
            // The first text event handles all the text of the frame, because typed_text_step
            // collects every text event itself. Running it again for the next one would start the
            // edit over.
            if (!text_handled) typed_text_step(app);
            text_handled = true;
            continue;
        }
        const auto* k = std::get_if<raw::Key>(&event);
        if (k && (k->action == GLFW_PRESS || k->action == GLFW_REPEAT)) shortcut(app, *k, flags);
    }
}

bool escape_pressed(const std::vector<RawEvent>& events) {
    for (const RawEvent& event : events) {
        const auto* k = std::get_if<raw::Key>(&event);
        if (k && k->key == GLFW_KEY_ESCAPE && k->action == GLFW_PRESS) return true;
    }
    return false;
}

}  // namespace

std::string typed_text(const std::vector<RawEvent>& events) {
    std::string text;
    for (const RawEvent& event : events) {
        if (const auto* t = std::get_if<raw::Text>(&event)) append_utf8(text, static_cast<char32_t>(t->codepoint));
    }
    return text;
}

bool has_visible_character(const std::vector<RawEvent>& events) {
    for (const RawEvent& event : events) {
        const auto* t = std::get_if<raw::Text>(&event);
        if (t && !is_white_space(t->codepoint)) return true;
    }
    return false;
}

// Whether an edit runs is read anew for each press, as the press before it in the queue may have
// started or finished one.
void handle_queued_key(AppState& app, const KeyPress& press) {
    const bool editing = app.text_edit.running();
    switch (press.canvas_key()) {
    case CanvasKey::Tab:
        if (editing) {
            // The edit ends before anything is added, so the typed text is settled in its own
            // element first.
            finish_text_edit(app);
            add_elements(app, !press.shift, 1);
        } else if (press.shift) {
            select_parent(app);
        } else {
            add_elements(app, true, 1);
        }
        break;
    case CanvasKey::Enter:
        if (editing) {
            finish_text_edit(app);
        } else if (press.command) {
            add_elements(app, true, app.add_count);
        } else {
            add_elements(app, false, 1);
        }
        break;
    case CanvasKey::ArrowDown:
    case CanvasKey::ArrowLeft:
    case CanvasKey::ArrowRight:
    case CanvasKey::ArrowUp: {
        // The input hook leaves the arrows to the toolkit during an edit, but judges that once per
        // frame. With F2 and Down queued in one frame, F2 starts the edit and Down must then do
        // nothing.
        if (editing) break;
        const Vec2 d = direction_of(press.canvas_key());
        // Shift is tested first and wins over Ctrl. Shift+Down moves the selection by (0, 10),
        // Ctrl+Down by (0, 1), and Down alone navigates.
        if (press.shift) {
            nudge_selection(app, BIG_NUDGE * d.x, BIG_NUDGE * d.y, pointer_button_held());
        } else if (press.command) {
            nudge_selection(app, d.x, d.y, pointer_button_held());
        } else {
            arrow_navigate(app, d);
        }
        break;
    }
    case CanvasKey::Delete:
        if (!editing) delete_selection(app);
        break;
    case CanvasKey::F2:
        if (editing) break;
        // A single selected node takes precedence; a connector is edited only when the number of
        // selected nodes is not one.
        if (app.selection.size() == 1) {
            start_text_edit(app, EditTarget::Node, app.selection.front(), std::nullopt);
        } else if (app.selected_edge) {
            start_text_edit(app, EditTarget::Edge, *app.selected_edge, std::nullopt);
        }
        break;
    }
}

void handle_keyboard(AppState& app, bool dialog_shown) {
    // 1. The queue empties every frame; a dialog owns the keyboard, also in
    // the frame in which its answer closed it.
    const std::vector<KeyPress> queue = std::exchange(app.key_queue, {});
    if (dialog_shown || dialog_open(app)) return;
    // 2. Queued keys; each press sees whether an edit runs now.
    for (const KeyPress& press : queue) {
        // Checked before each press; once a dialog is open the rest of the queue is lost, as it
        // was already moved out of the application state.
        if (dialog_open(app)) return;
        handle_queued_key(app, press);
    }
    // 3. A running edit keeps every other key to itself; Escape cancels it.
    if (app.text_edit.running()) {
        // Works on the recorded events because the input hook withholds Escape from the toolkit
        // during an edit without queueing it.
        if (escape_pressed(app.frame_events)) cancel_text_edit(app);
        return;
    }
    // 4. A focused text field keeps its own keys.
    if (keyboard_focus_elsewhere(app.canvas_id)) return;
    // 5. Typed text and shortcuts.
    events_and_shortcuts(app);
}

}  // namespace corv
