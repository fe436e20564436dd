/*
 * Holds the switches for the table import and the export and forwards the panels' import requests
 * to the file commands or the importer. Controls pass the same switch to their enabled state and
 * to hover_unless_missing, so a dimmed entry explains itself.
 */
#include "app/ui/panels/pending_features.h"

#include <utility>

#include "app/app_state.h"
#include "app/file_commands.h"
#include "app/text_edit_ops.h"
#include "export/export_format.h"
#include "import/table_import.h"
#include "model/ui_lang.h"

namespace corv {

bool table_import_available() { return true; }
bool export_available() { return true; }

const char* exchange_format_label() {
    // Static, so the returned pointer stays valid after the call; the label is fetched once, on
    // first use.
    static const std::string label(format_label(Format::Drawio));
    return label.c_str();
}

const char* not_available_text() {
    return tr("Noch nicht verfügbar – kommt mit einer späteren Version.", "Not available yet – coming in a later version.");
}

std::string hover_unless_missing(std::string_view hover, bool available) {
    std::string text(hover);
    if (available) return text;
    // The line break only separates two texts, so an empty hover gives the notice alone.
    if (!text.empty()) text += '\n';
    text += not_available_text();
    return text;
}

void open_export_dialog(AppState& app) {
    finish_text_edit(app);
    app.export_dialog = false;
}

void request_table_import(AppState& app) { request_file_command(app, FileCommand{file_command::Import{}}); }

void run_table_import(AppState& app) { run_file_command(app, FileCommand{file_command::Import{}}); }

void import_clipboard_table(AppState& app, std::string text) {
    start_table_import(app, ClipboardTable{std::move(text)});
}

}  // namespace corv
