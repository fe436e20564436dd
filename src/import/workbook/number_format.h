#pragma once
// Which number formats show a cell's number as a date or a time.

#include <cstdint>
#include <string_view>

namespace corv {

// The built-in formats of the workbook formats that show dates and times.
bool is_builtin_date_format(std::uint32_t id);
// A format code with a day, month, year, hour or second letter outside
// quoted text, brackets and escapes.
bool is_date_format_code(std::string_view code);

}  // namespace corv
