#pragma once
// The modal-dialog host: shows every dialog whose request is set in
// AppState, in the order new diagram, import, export, unsaved changes,
// error, about (later ones on top), and carries out their answers in the
// same frame. Only the topmost dialog at the start of the frame reads Enter
// and Escape, so one key press answers one dialog.

#include <optional>

#include "app/app_state.h"
#include "app/ui/dialogs/small_dialogs.h"

namespace corv {

enum class DialogSlot : std::uint8_t { NewDiagram, Import, Export, Unsaved, Error, About };

// The dialog lying on top of all others; none when no dialog is open.
std::optional<DialogSlot> topmost_dialog(const AppState& app);

void show_modal_dialogs(AppState& app);

// What an answer of the unsaved-changes prompt does with the command taken
// out of AppState.pending: Save saves and runs it only when that worked,
// Don't save runs it, Cancel drops it.
void answer_unsaved_changes(AppState& app, const FileCommand& command, UnsavedChoice choice);

}  // namespace corv
