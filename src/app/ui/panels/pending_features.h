#pragma once
// The entries of the window that open the table import and the export.
// Until those features are built in, their entries are dimmed and say so;
// each entry point is called from here only, so switching one on is one line.

#include <string>
#include <string_view>

namespace corv {

struct AppState;

bool table_import_available();
bool export_available();

// The short name of the diagram-exchange export format (the export's own
// label of that format once the export is built in).
const char* exchange_format_label();

// The hover line of a dimmed entry whose feature is missing.
const char* not_available_text();
// `hover` with the missing-feature line under it when `available` is false.
std::string hover_unless_missing(std::string_view hover, bool available);

// The export dialog, choice of the selected elements switched off; a running
// text edit ends first.
void open_export_dialog(AppState& app);
// A table file through the unsaved-changes rule and the table-file dialog.
void request_table_import(AppState& app);
// The table-file dialog at once, then the import.
void run_table_import(AppState& app);
// Clipboard text as a table: the import dialog, or its own error.
void import_clipboard_table(AppState& app, std::string text);

}  // namespace corv
