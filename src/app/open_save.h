#pragma once
// Opening a file by its path (a diagram, or a table by its extension) and
// saving the open document to a path.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "app/app_state.h"
#include "model/result.h"

namespace corv {

// The text after the last dot of the final component, as written; none when
// that component has no dot, only a leading one, ends in a dot, is "..", or
// when the extension is not valid UTF-8.
std::optional<std::string> path_extension(const std::filesystem::path& path);

// The extensions (compared in ASCII lower case) that open as tables.
bool is_table_path(const std::filesystem::path& path);

// A table goes to the table import. A diagram replaces the open document
// (with its id counter raised above every id in use) and goes first in the
// recent files; a failure only sets AppState.error. A diagram whose ids
// leave none above them is refused.
void open_path(AppState& app, const std::filesystem::path& path);

// The steps of opening a diagram, as open_path takes them: the document of
// a file's text (a refusal says why), then installing what was read.
Result<Doc> parse_diagram(std::string_view text);
void install_diagram(AppState& app, Result<Doc> read, const std::filesystem::path& path);

// Finishes a text edit, then writes the document. Success: the path, the
// recent files, the status "Saved: <path>", not modified; true. Failure:
// only AppState.error (the system's text) changes; false.
bool save_document(AppState& app, const std::filesystem::path& path);

// The id counter a read document needs: the stored one, or one more than the
// largest node or connector id when that is larger. None when an element
// holds the largest possible id, so that no id above it is left.
std::optional<Id> repaired_next_id(const Doc& doc);

}  // namespace corv
