#pragma once
// Delimited text (a csv, tsv or txt file, or the clipboard) as a table: one
// delimiter chosen from the first line, double quotes protecting delimiters
// and line breaks, every field trimmed, the rows tidied.

#include <string_view>

#include "import/import_table.h"

namespace corv {

// TAB, ';' or ',' by their counts in the first line.
char choose_delimiter(std::string_view text);

ImportTable parse_text_table(std::string_view text);

}  // namespace corv
