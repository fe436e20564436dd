#pragma once
// The entry of every table import: reads a table file or clipboard text,
// guesses the mapping, builds the preview and opens the import dialog.

#include <filesystem>
#include <string>
#include <variant>

namespace corv {

struct AppState;

struct TableFile {
    std::filesystem::path path;
};
struct ClipboardTable {
    std::string text;
};
using TableSource = std::variant<TableFile, ClipboardTable>;

// Opens the import dialog (replacing one already open) on a workbook's first
// sheet that has rows, or sets AppState.error; running out of memory is such
// an error. Never touches the document, its path or the recent files.
void start_table_import(AppState& app, const TableSource& source);

}  // namespace corv
