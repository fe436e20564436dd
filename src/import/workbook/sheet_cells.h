#pragma once
// The cells of one sheet as a reader finds them, in any order, gathered into
// tidied rows of text. Guards the sheet's size against hostile files.

#include <cstdint>
#include <string>
#include <vector>

#include "import/import_table.h"
#include "import/table_limits.h"
#include "model/result.h"

namespace corv {

inline constexpr std::uint64_t MAX_SHEET_ROWS = 1048576;
inline constexpr std::uint64_t MAX_SHEET_COLUMNS = 16384;

class SheetCells {
public:
    // `prefix` starts every refusal, "Xlsx error: " and the like.
    explicit SheetCells(std::string prefix) : prefix_(std::move(prefix)) {}

    // Empty texts are not kept. Fails past the row, column or cell limits.
    Result<void> add(std::uint64_t row, std::uint64_t column, std::string text);
    std::size_t size() const { return cells_.size(); }

    // The rows top to bottom, each from the leftmost used column, tidied.
    Result<TableRows> finish();

private:
    struct Cell {
        std::uint32_t row, column;
        std::string text;
    };
    std::string prefix_;
    std::vector<Cell> cells_;
};

}  // namespace corv
