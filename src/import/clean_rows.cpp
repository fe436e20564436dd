/*
 * Erases blank rows first, because the later loops look for a non-empty cell in each row without
 * checking bounds.
 */
#include "import/clean_rows.h"

#include <algorithm>
#include <limits>

namespace corv {

void clean_table_rows(TableRows& rows) {
    std::erase_if(rows, [](const TableRow& row) {
        return std::all_of(row.begin(), row.end(), [](const std::string& cell) { return cell.empty(); });
    });
    std::size_t lead = std::numeric_limits<std::size_t>::max();
    for (TableRow& row : rows) {
        while (row.back().empty()) row.pop_back();
        std::size_t n = 0;
        while (row[n].empty()) ++n;
        // Rows starting with one and three empty cells give 1, so relative indentation survives.
        lead = std::min(lead, n);
    }
    if (rows.empty() || lead == 0) return;
    for (TableRow& row : rows) row.erase(row.begin(), row.begin() + static_cast<std::ptrdiff_t>(lead));
}

}  // namespace corv
