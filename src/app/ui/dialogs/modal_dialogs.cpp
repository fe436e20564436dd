/*
 * Runs the open modal dialogs once per frame and turns their answers into changes of AppState.
 * show_modal_dialogs finds the topmost dialog, gives the keys to that one alone and then draws the
 * open dialogs from bottom to top on one ModalLayer. The step functions collect an answer in local
 * variables while the window is open and act on it after layer.end(). The import and export bodies
 * instead get the whole AppState and a flag saying whether they are on top.
 */
#include "app/ui/dialogs/modal_dialogs.h"

#include <utility>

#include "app/file_commands.h"
#include "app/ui/dialogs/dialog_bodies.h"
#include "app/ui/dialogs/dialog_keys.h"
#include "app/ui/dialogs/export_dialog.h"
#include "app/ui/dialogs/import_dialog.h"
#include "app/ui/dialogs/modal_layer.h"
#include "app/ui/dialogs/new_diagram_window.h"
#include "app/ui/dialogs/small_dialogs.h"
#include "app/undo.h"
#include "templates/template.h"

namespace corv {

namespace {

// The dialog is moved out of AppState for the step and put back only when neither create nor
// cancel was reported, so either answer closes it. Create is tested first and wins when both are
// set.
void new_diagram_step(AppState& app, ModalLayer& layer, const DialogKeys& keys) {
    NewDiagramDialog dialog = std::move(*app.new_dialog);
    app.new_dialog.reset();
    const TemplateRequest before = dialog.request;
    bool create = false, cancel = false;
    layer.begin("##new_diagram_dialog", {NEW_DIAGRAM_WIDTH, NEW_DIAGRAM_WIDTH});
    new_diagram_window(dialog.request, dialog.preview, keys, create, cancel);
    layer.end();
    // Rebuilt before create is handled, so a count changed in the same frame as Create still
    // reaches the new document. The window above was drawn with the old preview; the new one shows
    // in the next frame.
    if (dialog.request != before) dialog.preview = build_template(dialog.request);
    if (create) {
        replace_document(app, std::move(dialog.preview), std::nullopt);
        app.modified = false;
    } else if (!cancel) {
        app.new_dialog = std::move(dialog);
    }
}

void unsaved_changes_step(AppState& app, ModalLayer& layer, const DialogKeys& keys) {
    const FileCommand command = *app.pending;
    std::optional<UnsavedChoice> answer;
    layer.begin("##unsaved_changes_dialog", {UNSAVED_MIN_WIDTH, 0.0f});
    unsaved_changes_window(app, keys, answer);
    layer.end();
    if (!answer) return;
    // Cleared before the command runs, so a prompt that the command itself requests is not wiped
    // afterwards. The local copy of the command outlives the reset.
    app.pending.reset();
    answer_unsaved_changes(app, command, *answer);
}

void error_step(AppState& app, ModalLayer& layer, const DialogKeys& keys) {
    const std::string message = *app.error;
    bool close = false;
    layer.begin("##error_dialog", {ERROR_MIN_WIDTH, 0.0f});
    error_window(message, keys, close);
    layer.end();
    if (close) app.error.reset();
}

void about_step(AppState& app, ModalLayer& layer, const DialogKeys& keys) {
    bool close = false;
    layer.begin("##about_dialog", {ABOUT_WIDTH, ABOUT_WIDTH});
    about_window(app.logo, keys, close);
    layer.end();
    if (close) app.about_open = false;
}

}  // namespace

void answer_unsaved_changes(AppState& app, const FileCommand& command, UnsavedChoice choice) {
    switch (choice) {
    case UnsavedChoice::Save:
        // When save returns false the command is dropped, as the caller has already cleared
        // app.pending.
        if (save(app)) run_file_command(app, command);
        break;
    case UnsavedChoice::DontSave:
        // The flag stays until the command really replaces the document or
        // quits: a command that ends in nothing leaves the changes guarded.
        run_file_command(app, command);
        break;
    case UnsavedChoice::Cancel: break;
    }
}

// Tests the slots in the reverse of the drawing order in show_modal_dialogs; the two must change
// together. With both error and pending set the result is Error, which is drawn over the prompt.
std::optional<DialogSlot> topmost_dialog(const AppState& app) {
    if (app.about_open) return DialogSlot::About;
    if (app.error) return DialogSlot::Error;
    if (app.pending) return DialogSlot::Unsaved;
    if (app.export_dialog) return DialogSlot::Export;
    if (app.import_dialog) return DialogSlot::Import;
    if (app.new_dialog) return DialogSlot::NewDiagram;
    return std::nullopt;
}

void show_modal_dialogs(AppState& app) {
    const std::optional<DialogSlot> top = topmost_dialog(app);
    if (!top) return;
    const DialogKeys keys = dialog_keys(app.frame_events);
    // A dialog that an answer opens in this frame reads no key before the next.
    auto keys_of = [&](DialogSlot slot) { return keys_for(keys, slot == *top); };
    ModalLayer layer;

    if (app.new_dialog) new_diagram_step(app, layer, keys_of(DialogSlot::NewDiagram));
    if (app.import_dialog) {
        layer.begin("##import_dialog", {IMPORT_DIALOG_WIDTH, IMPORT_DIALOG_WIDTH});
        import_dialog_body(app, *top == DialogSlot::Import);
        layer.end();
    }
    if (app.export_dialog) {
        layer.begin("##export_dialog", {EXPORT_DIALOG_MIN_WIDTH, 0.0f});
        export_dialog_body(app, *top == DialogSlot::Export);
        layer.end();
    }
    if (app.pending) unsaved_changes_step(app, layer, keys_of(DialogSlot::Unsaved));
    // Tested after the steps above, so an error that one of them sets is drawn in this same frame.
    if (app.error) error_step(app, layer, keys_of(DialogSlot::Error));
    if (app.about_open) about_step(app, layer, keys_of(DialogSlot::About));
    layer.keep_order();
}

}  // namespace corv
