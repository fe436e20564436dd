/*
 * Brings a file into the AppState and writes the open document back to one. open_path hands tables
 * to the import and takes a diagram through reading, parse_diagram and install_diagram, carrying a
 * failure along as a Result so that it ends in app.error with the open document untouched. For
 * diagrams and saves alike, the recent files change only after success.
 */
#include "app/open_save.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string_view>
#include <utility>

#include "app/settings.h"
#include "app/text_edit_ops.h"
#include "app/undo.h"
#include "import/table_import.h"
#include "model/file_format.h"
#include "model/ui_lang.h"
#include "model/utf8.h"
#include "platform/atomic_file.h"
#include "platform/read_file_parallel.h"

namespace corv {

namespace {

constexpr std::array<std::string_view, 8> TABLE_EXTENSIONS = {"xls", "ods", "csv", "tsv",
                                                              "txt", "xlsx", "xlsm", "xlsb"};

// Changes only the bytes A to Z, whatever the locale, so the bytes of multi-byte UTF-8 characters
// pass through unaltered.
std::string ascii_lower(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

}  // namespace

std::optional<std::string> path_extension(const std::filesystem::path& path) {
    const std::string name = path.filename().native();
    const std::size_t dot = name.rfind('.');
    // "a.tar.gz" gives "gz", while ".csv" and "name." give none.
    if (dot == std::string::npos || dot == 0 || dot + 1 == name.size()) return std::nullopt;
    std::string extension = name.substr(dot + 1);
    if (!is_valid_utf8(extension)) return std::nullopt;
    return extension;
}

bool is_table_path(const std::filesystem::path& path) {
    const std::optional<std::string> extension = path_extension(path);
    if (!extension) return false;
    const std::string lower = ascii_lower(*extension);
    return std::find(TABLE_EXTENSIONS.begin(), TABLE_EXTENSIONS.end(), lower) != TABLE_EXTENSIONS.end();
}

// With a stored counter of 5 and a largest id of 9 the result is 10; with a stored 20 it stays 20.
// Nodes and connectors share the one counter, so both lists are scanned.
std::optional<Id> repaired_next_id(const Doc& doc) {
    Id largest = 0;
    for (const Node& node : doc.nodes) largest = std::max(largest, node.id);
    for (const Edge& edge : doc.edges) largest = std::max(largest, edge.id);
    // One more than this would wrap round to 0.
    if (largest == std::numeric_limits<Id>::max()) return std::nullopt;
    return std::max(doc.next_id, largest + 1);
}

Result<Doc> parse_diagram(std::string_view text) {
    // A text the reader takes is valid UTF-8 (strings are checked, the rest
    // is ASCII), so the whole text is only checked when reading failed.
    Result<Doc> doc = doc_from_json(text);
    // Replaces the reader's own message, as the encoding is the more basic fault.
    if (!doc && !is_valid_utf8(text)) return Error{"the file is not valid UTF-8 text"};
    return doc;
}

void open_path(AppState& app, const std::filesystem::path& path) {
    if (is_table_path(path)) {
        start_table_import(app, TableFile{path});
        return;
    }
    // A placeholder, overwritten in the block below whether the read succeeds or fails.
    Result<Doc> read = Error{};
    {
        // The text is let go before the document is installed.
        Result<FileBytes> bytes = read_file_parallel(path);
        read = bytes ? parse_diagram(bytes->text()) : Error{bytes.error()};
    }
    install_diagram(app, std::move(read), path);
}

// Each check comes before replace_document, so a refused file leaves the open document as it was.
void install_diagram(AppState& app, Result<Doc> read, const std::filesystem::path& path) {
    const std::string failed = tr("Die Datei konnte nicht geöffnet werden:", "The file could not be opened:");
    if (!read) {
        app.error = failed + "\n" + read.error();
        return;
    }
    Doc doc = std::move(read).value();
    const std::optional<Id> next_id = repaired_next_id(doc);
    // New elements would have to share an id with an existing one.
    if (!next_id) {
        app.error = failed + "\n" +
                    tr("ein Element trägt die größte mögliche Kennung (18446744073709551615), "
                       "für neue Elemente bliebe keine freie",
                       "an element holds the largest possible id (18446744073709551615), "
                       "leaving none free for new elements");
        return;
    }
    doc.next_id = *next_id;
    replace_document(app, std::move(doc), path);
    add_recent_file(app.settings.recent, path);
}

bool save_document(AppState& app, const std::filesystem::path& path) {
    // Done before the document is turned into JSON, so that text still being typed is part of the
    // file.
    finish_text_edit(app);
    if (Result<void> written = write_file_atomic(path, doc_to_json(app.doc)); !written) {
        app.error = written.error();
        return false;
    }
    // Reached only once the file is written; after a failure the document keeps its old path and
    // stays marked as modified if it was.
    app.path = path;
    app.display_name.reset();
    app.modified = false;
    add_recent_file(app.settings.recent, path);
    // A path need not be valid UTF-8, so the status shows a displayable form of it.
    app.status = std::string(tr("Gespeichert:", "Saved:")) + " " + lossy_utf8(path.native());
    return true;
}

}  // namespace corv
