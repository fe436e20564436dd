/*
 * Splits delimited text into trimmed cells in one pass over the bytes. The delimiter is settled
 * first; then the loop tracks whether it is inside quotes, and small lambdas close fields and rows
 * over shared state. Limits are checked as each field ends, so parsing stops at the first cell too
 * many. Tidying comes last, so the limits also count cells that it may drop.
 */
#include "import/text_table.h"

#include <algorithm>
#include <string>

#include "import/clean_rows.h"
#include "import/unicode_text.h"

namespace corv {

char choose_delimiter(std::string_view text) {
    // A lone CR ends a line as LF does.
    const std::string_view first = text.substr(0, text.find_first_of("\r\n"));
    const auto tabs = std::count(first.begin(), first.end(), '\t');
    const auto semis = std::count(first.begin(), first.end(), ';');
    const auto commas = std::count(first.begin(), first.end(), ',');
    if (tabs == 0 && semis == 0 && commas == 0) return '\t';
    // Commas win ties, and semicolons win a tie with tabs: one ';' and one ',' choose ','.
    if (commas >= std::max(tabs, semis)) return ',';
    return tabs > semis ? '\t' : ';';
}

Result<ImportTable> parse_text_table(std::string_view text, const TableLimits& limits) {
    if (text.size() > limits.bytes) return Error{table_bytes_refusal(limits.bytes)};
    const char delimiter = choose_delimiter(text);
    ImportTable table;
    TableRows& rows = table.rows;
    TableRow row;
    // An unquoted field is a slice of the text; a field that used quotes is
    // collected in `buffer`.
    std::size_t field_begin = 0;
    bool buffered = false;
    std::string buffer;
    bool in_quotes = false;
    const std::size_t n = text.size();

    // Fields counted as they end, so that a huge table is refused before it
    // is built.
    std::size_t cells = 0, filled_cells = 0;

    const auto field_empty = [&](std::size_t pos) { return buffered ? buffer.empty() : pos == field_begin; };
    const auto end_field = [&](std::size_t pos) -> bool {
        const std::string_view raw = buffered ? std::string_view(buffer) : text.substr(field_begin, pos - field_begin);
        const std::string_view trimmed = trim_white_space(raw);
        // The cell count is tested first and short-circuits; refusal() relies on this to tell
        // which limit was passed. Exactly reaching a limit is still allowed.
        if (++cells > limits.cells || (!trimmed.empty() && ++filled_cells > limits.filled_cells)) return false;
        // Copies the text before the buffer it may point into is cleared.
        row.emplace_back(trimmed);
        buffered = false;
        buffer.clear();
        field_begin = pos + 1;
        return true;
    };
    const auto refusal = [&] {
        return Error{cells > limits.cells ? table_cells_refusal(limits.cells)
                                          : table_filled_cells_refusal(limits.filled_cells)};
    };
    const auto end_row = [&] {
        rows.push_back(std::move(row));
        // A moved-from vector has unspecified contents; clearing makes it a usable empty row.
        row.clear();
    };
    const auto to_buffer = [&](std::size_t pos) {
        if (!buffered) {
            buffer.assign(text.substr(field_begin, pos - field_begin));
            buffered = true;
        }
    };

    std::size_t pos = 0;
    for (; pos < n; ++pos) {
        const char c = text[pos];
        if (in_quotes) {
            if (c == '"') {
                // A doubled quote inside quotes stands for one: "a""b" in quotes yields a"b.
                if (pos + 1 < n && text[pos + 1] == '"') {
                    buffer += '"';
                    ++pos;
                } else {
                    in_quotes = false;
                }
            } else {
                buffer += c;
            }
            continue;
        }
        // A quote opens quoting only while the field is still empty, so the one in 5"x is kept as
        // text.
        if (c == '"' && field_empty(pos)) {
            to_buffer(pos);
            in_quotes = true;
        } else if (c == delimiter) {
            if (!end_field(pos)) return refusal();
        } else if (c == '\n' || c == '\r') {
            if (!end_field(pos)) return refusal();
            end_row();
            if (c == '\r' && pos + 1 < n && text[pos + 1] == '\n') {
                ++pos;
                // end_field left the start on the LF of a CR LF pair; move it past, or the next
                // field would begin with that LF.
                field_begin = pos + 1;
            }
        } else if (buffered) {
            buffer += c;
        }
    }
    // Ends a last line that has no line break. Text ending in a line break adds no further row,
    // while "a;" still gets its empty second cell.
    if (!field_empty(n) || !row.empty()) {
        if (!end_field(n)) return refusal();
        end_row();
    }
    clean_table_rows(rows);
    return table;
}

}  // namespace corv
