#pragma once
// The first proposal of how a table becomes a diagram, from the German and
// English keywords in its headings and the shape of its rows.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "import/import_mapping.h"
#include "import/import_table.h"

namespace corv {

// The leftmost column not excluded whose lower-cased heading contains a keyword.
std::optional<ColumnIndex> find_column_by_keywords(std::span<const std::string> headings,
                                                   std::span<const std::string_view> keywords,
                                                   std::span<const ColumnIndex> excluded);

// The whole text is a decimal floating-point number (or inf, infinity, nan).
bool is_number_text(std::string_view text);

ImportMapping guess_import_mapping(const TableRows& rows);

}  // namespace corv
