#include "import/workbook/sheet_cells.h"

#include <algorithm>

#include "import/clean_rows.h"

namespace corv {

Result<void> SheetCells::add(std::uint64_t row, std::uint64_t column, std::string text) {
    if (row >= MAX_SHEET_ROWS)
        return Error{prefix_ + "a cell lies beyond row " + std::to_string(MAX_SHEET_ROWS)};
    if (column >= MAX_SHEET_COLUMNS)
        return Error{prefix_ + "a cell lies beyond column " + std::to_string(MAX_SHEET_COLUMNS)};
    if (text.empty()) return {};
    if (cells_.size() >= MAX_SHEET_CELLS)
        return Error{prefix_ + "the sheet holds more than " + std::to_string(MAX_SHEET_CELLS) + " cells"};
    cells_.push_back(Cell{static_cast<std::uint32_t>(row), static_cast<std::uint32_t>(column), std::move(text)});
    return {};
}

Result<TableRows> SheetCells::finish() {
    const auto before = [](const Cell& a, const Cell& b) {
        return a.row != b.row ? a.row < b.row : a.column < b.column;
    };
    if (!std::is_sorted(cells_.begin(), cells_.end(), before)) std::stable_sort(cells_.begin(), cells_.end(), before);
    std::uint32_t first_column = UINT32_MAX;
    for (const Cell& c : cells_) first_column = std::min(first_column, c.column);
    // Count the cells of the rows first: a hostile sheet may spread a few
    // cells over a huge rectangle.
    std::size_t total = 0, row_count = 0;
    for (std::size_t i = 0; i < cells_.size();) {
        std::size_t j = i;
        while (j + 1 < cells_.size() && cells_[j + 1].row == cells_[i].row) ++j;
        total += cells_[j].column - first_column + 1;
        ++row_count;
        if (total > MAX_TABLE_CELLS)
            return Error{prefix_ + "the sheet spreads its cells over more than " + std::to_string(MAX_TABLE_CELLS) +
                         " cells"};
        i = j + 1;
    }
    TableRows rows;
    rows.reserve(row_count);
    for (std::size_t i = 0; i < cells_.size();) {
        std::size_t j = i;
        while (j + 1 < cells_.size() && cells_[j + 1].row == cells_[i].row) ++j;
        TableRow row(cells_[j].column - first_column + 1);
        // A cell given twice keeps its last text.
        for (std::size_t k = i; k <= j; ++k) row[cells_[k].column - first_column] = std::move(cells_[k].text);
        rows.push_back(std::move(row));
        i = j + 1;
    }
    cells_.clear();
    cells_.shrink_to_fit();
    clean_table_rows(rows);
    return rows;
}

}  // namespace corv
