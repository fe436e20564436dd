#include "import/table_file.h"

#include <new>
#include <system_error>

#include "import/table_limits.h"
#include "import/text_decode.h"
#include "import/text_table.h"
#include "import/workbook/spreadsheet_reader.h"
#include "model/utf8.h"
#include "platform/read_file.h"

namespace corv {

namespace {

std::string lower_ascii(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return text;
}

// Position of the dot that starts the extension, if there is one.
std::optional<std::size_t> extension_dot(const std::string& name) {
    // The last dot of ".." is at position 1, so the test for a leading dot below would not catch
    // it.
    if (name == "..") return std::nullopt;
    const std::size_t dot = name.rfind('.');
    // A name such as ".csv" is all title and has no extension.
    if (dot == std::string::npos || dot == 0) return std::nullopt;
    return dot;
}

}  // namespace

std::optional<std::string> table_extension(const std::filesystem::path& path) {
    const std::string name = path.filename().native();
    const std::optional<std::size_t> dot = extension_dot(name);
    if (!dot) return std::nullopt;
    std::string extension = name.substr(*dot + 1);
    if (!is_valid_utf8(extension)) return std::nullopt;
    return extension;
}

std::string table_title(const std::filesystem::path& path) {
    const std::string name = path.filename().native();
    const std::optional<std::size_t> dot = extension_dot(name);
    return lossy_utf8(dot ? std::string_view(name).substr(0, *dot) : std::string_view(name));
}

namespace {

Result<ImportTable> read_text_table_file(const std::filesystem::path& path) {
    // A size known beforehand spares reading a file that would be refused.
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (!ec && size > MAX_TABLE_BYTES) return Error{table_bytes_refusal(MAX_TABLE_BYTES)};
    Result<std::string> bytes = read_file(path);
    if (!bytes) return Error{bytes.error()};
    if (bytes->size() > MAX_TABLE_BYTES) return Error{table_bytes_refusal(MAX_TABLE_BYTES)};
    const std::string text = decode_table_bytes(*bytes);
    bytes->clear();
    bytes->shrink_to_fit();
    return parse_text_table(text);
}

Result<ImportTable> read_table_file_unguarded(const std::filesystem::path& path, std::size_t sheet, SheetPick pick) {
    const std::optional<std::string> extension = table_extension(path);
    const std::string lower = extension ? lower_ascii(*extension) : std::string();
    if (lower == "csv" || lower == "txt" || lower == "tsv") return read_text_table_file(path);
    Result<std::string> bytes = read_file(path);
    if (!bytes) return Error{bytes.error()};
    // The kind comes from the extension exactly as written; other letter
    // cases try every kind.
    return read_workbook(*bytes, extension ? workbook_kind_of_extension(*extension) : std::nullopt, sheet, pick);
}

}  // namespace

Result<ImportTable> read_table_file(const std::filesystem::path& path, std::size_t sheet, SheetPick pick) {
    try {
        return read_table_file_unguarded(path, sheet, pick);
    } catch (const std::bad_alloc&) {
        // Whatever was built is gone by now; the program and its document stay.
        return Error{table_too_large_text()};
    }
}

}  // namespace corv
