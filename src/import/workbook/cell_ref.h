#pragma once
// Spreadsheet cell references such as "AB12" as 0-based row and column.

#include <cstdint>
#include <optional>
#include <string_view>

namespace corv {

struct CellRef {
    std::uint64_t row = 0, column = 0;
};

// Letters then digits; an absent or malformed part stays none. Values are
// capped so that nothing overflows: anything huge is still huge.
struct ParsedRef {
    std::optional<std::uint64_t> row, column;
};
ParsedRef parse_cell_ref(std::string_view ref);

// A 1-based row number, capped like the references.
std::optional<std::uint64_t> parse_row_number(std::string_view text);

}  // namespace corv
