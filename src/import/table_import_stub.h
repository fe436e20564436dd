#pragma once
// The entry of the table import. Until the import itself exists, every table
// is refused with a clear message and nothing else changes.

#include <filesystem>
#include <string>
#include <variant>

namespace corv {

struct AppState;

struct TableFile {
    std::filesystem::path path;
};
struct ClipboardTable {
    std::string text;  // tab-separated rows
};
using TableSource = std::variant<TableFile, ClipboardTable>;

// Reads the table and opens the import dialog, or sets AppState.error. Never
// touches the document, its path or the recent files.
void start_table_import(AppState& app, const TableSource& source);

}  // namespace corv
