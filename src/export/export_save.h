#pragma once
// The save action of the export window: the file name from the save-file
// dialog, the format its extension names, the file, and the result in the
// status bar or the error box.

#include <filesystem>
#include <functional>
#include <optional>
#include <span>

#include "app/app_state.h"
#include "model/result.h"
#include "platform/file_dialogs.h"

namespace corv {

// What the export window needs of the desktop; tests hand in stand-ins.
struct ExportServices {
    FileDialogs* dialogs = nullptr;  // null: file_dialogs()
    std::function<void(const std::filesystem::path&)> show_file;
    // Puts a picture of the document (or of the listed nodes) on the clipboard.
    std::function<Result<void>(const Doc&, std::optional<std::span<const Id>>, float)> copy_image;
};

// The program's own: the installed file dialogs, the file manager, and the
// clipboard copy the application wires in (until then a copy fails with a
// message).
ExportServices& default_export_services();

// The node ids exported: the selection when `selected_only` and it is not empty.
std::optional<std::span<const Id>> export_scope(const AppState& app, bool selected_only);

// The chosen name with the extension that decides its format: a name whose
// extension names no format (or none at all) gets `format`'s.
std::filesystem::path export_path_for(const std::filesystem::path& chosen, Format format);

// Runs the save action; true when a file name was chosen (the window then
// closes, whether writing succeeded or not).
bool run_export_save(AppState& app, bool selected_only, ExportServices& services);

}  // namespace corv
