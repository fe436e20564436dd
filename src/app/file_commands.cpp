/*
 * Carries out the commands that leave or replace the open document, and saves it. A request either
 * runs at once or is parked in the application state for the unsaved-changes prompt. Running it
 * opens a dialog, hands a path to open_path or start_table_import, or confirms quitting. Both ways
 * of saving end in save_document, once a path is settled. A cancelled file dialog ends the command
 * with nothing opened or written.
 */
#include "app/file_commands.h"

#include <system_error>
#include <utility>

#include "app/document_name.h"
#include "app/open_save.h"
#include "app/text_edit_ops.h"
#include "import/table_import.h"
#include "model/ui_lang.h"
#include "templates/template.h"

namespace corv {

namespace {

// "plan" and ".plan" have none; "plan.", "plan.corv" and "plan.txt" have one.
bool has_extension(const std::filesystem::path& path) {
    const std::string name = path.filename().native();
    return name.size() > 1 && name.find('.', 1) != std::string::npos;
}

bool file_exists(const std::filesystem::path& path) {
    // With an error_code a failed lookup does not throw; it counts as not existing.
    std::error_code ignored;
    return std::filesystem::exists(path, ignored);
}

}  // namespace

std::vector<FileFilter> open_dialog_filters() {
    return {
        {tr("Alle unterstützten Dateien", "All supported files"), {"corv", "xlsx", "xlsm", "xls", "ods", "csv"}},
        {"Corvanelle", {"corv"}},
        {"Excel / CSV", {"xlsx", "xlsm", "xls", "ods", "csv"}},
    };
}

std::vector<FileFilter> import_dialog_filters() {
    return {{"Excel / OpenDocument / CSV", {"xlsx", "xlsm", "xls", "xlsb", "ods", "csv", "tsv", "txt"}}};
}

std::vector<FileFilter> save_dialog_filters() { return {{"Corvanelle", {"corv"}}}; }

void request_file_command(AppState& app, FileCommand command) {
    if (!app.modified || app.doc.nodes.empty()) {
        run_file_command(app, command);
        return;
    }
    app.pending = std::move(command);
}

void run_file_command(AppState& app, const FileCommand& command) {
    if (const auto* c = std::get_if<file_command::New>(&command)) {
        const TemplateRequest request = template_defaults(c->kind.value_or(DiagramKind::Org));
        // Only the dialog opens here, so the document and its modified flag stay as they are.
        app.new_dialog = NewDiagramDialog{build_template(request), request};
    } else if (const auto* c = std::get_if<file_command::Open>(&command)) {
        std::optional<std::filesystem::path> path = c->path;
        if (!path) path = file_dialogs().open_file(
                FileDialogRequest{open_dialog_filters(), {}, {}, tr("Diagramm \u00f6ffnen", "Open diagram")});
        // Still empty when the dialog was cancelled; the open document then stays.
        if (path) open_path(app, *path);
    } else if (std::holds_alternative<file_command::Import>(command)) {
        if (std::optional<std::filesystem::path> path =
                file_dialogs().open_file(
                    FileDialogRequest{import_dialog_filters(), {}, {}, tr("Tabelle importieren", "Import table")}))
            start_table_import(app, TableFile{*path});
    } else if (std::holds_alternative<file_command::Quit>(command)) {
        app.quit_confirmed = true;
        // The changes are given up with the program.
        app.modified = false;
    }
}

bool save(AppState& app) {
    if (!app.path) return save_as(app);
    // A copy, because save_document takes a reference and sets the document's path itself on
    // success.
    const std::filesystem::path path = *app.path;
    return save_document(app, path);
}

bool save_as(AppState& app) {
    // Comes before the dialog, so the edit is finished even when the user then cancels.
    finish_text_edit(app);
    FileDialogs& dialogs = file_dialogs();
    const std::optional<std::filesystem::path> chosen =
        dialogs.save_file(FileDialogRequest{save_dialog_filters(), document_name(app) + ".corv", {},
                                            tr("Diagramm speichern", "Save diagram")});
    if (!chosen) return false;
    std::filesystem::path path = *chosen;
    // += appends to the name without a separator: "plan" becomes "plan.corv", which differs from
    // the choice and may need a second question. "plan.txt" stays as chosen and is not asked about
    // again.
    if (!has_extension(path)) path += ".corv";
    // The dialog asked about the name it was given, not about this one.
    if (path != *chosen && file_exists(path) && !dialogs.confirm_replace(path)) return false;
    return save_document(app, path);
}

}  // namespace corv
