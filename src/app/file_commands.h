#pragma once
// The file commands and the unsaved-changes rule: a command that would leave
// a modified document with nodes waits for the prompt; the save commands.

#include <vector>

#include "app/app_state.h"
#include "app/file_command.h"
#include "platform/file_dialogs.h"

namespace corv {

// The filters of the three file dialogs, in the order they are offered.
std::vector<FileFilter> open_dialog_filters();
std::vector<FileFilter> import_dialog_filters();
std::vector<FileFilter> save_dialog_filters();

// Runs the command at once when the document is not modified or has no
// nodes; otherwise parks it in AppState.pending (replacing one parked before).
void request_file_command(AppState& app, FileCommand command);

// Runs the command with no further question. The modified flag is left
// alone: only a document that is really replaced, or quitting, clears it.
void run_file_command(AppState& app, const FileCommand& command);

// To the document's path, or through save_as without one; true when written.
bool save(AppState& app);

// Asks for a file (proposing "<document name>.corv") and writes the document
// there; a name without an extension gets ".corv". True when written.
bool save_as(AppState& app);

}  // namespace corv
