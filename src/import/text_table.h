#pragma once
// Delimited text (a csv, tsv or txt file, or the clipboard) as a table: one
// delimiter chosen from the first line, double quotes protecting delimiters
// and line breaks, every field trimmed, the rows tidied.

#include <string_view>

#include "import/import_table.h"
#include "import/table_limits.h"
#include "model/result.h"

namespace corv {

// TAB, ';' or ',' by their counts in the first line.
char choose_delimiter(std::string_view text);

// Refuses a text, or a table, beyond the limits; the text is written for the
// user.
Result<ImportTable> parse_text_table(std::string_view text, const TableLimits& limits = {});

}  // namespace corv
