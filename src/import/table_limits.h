#pragma once
// How large a table may be, whatever its source: beyond these a workbook or a
// text table is refused before it can take the memory of the whole program.

#include <cstddef>
#include <string>

namespace corv {

// A text table file or clipboard text; an unpacked workbook part or stream.
inline constexpr std::size_t MAX_TABLE_BYTES = 256u << 20;
inline constexpr std::size_t MAX_SHEET_CELLS = 4'000'000;  // non-empty cells kept
inline constexpr std::size_t MAX_TABLE_CELLS = 8'000'000;  // cells of the rows, empty ones included

struct TableLimits {
    std::size_t bytes = MAX_TABLE_BYTES;
    std::size_t filled_cells = MAX_SHEET_CELLS;
    std::size_t cells = MAX_TABLE_CELLS;
};

// Refusals of a text table, in the interface language.
std::string table_bytes_refusal(std::size_t limit);
std::string table_filled_cells_refusal(std::size_t limit);
std::string table_cells_refusal(std::size_t limit);
// What a table that ran out of memory on the way in says.
std::string table_too_large_text();

}  // namespace corv
