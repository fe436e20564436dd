#pragma once
// A table as read: the cell texts row by row, and for a workbook its sheet
// names and which of them the rows come from.

#include <cstddef>
#include <string>
#include <vector>

namespace corv {

using TableRow = std::vector<std::string>;
using TableRows = std::vector<TableRow>;

struct ImportTable {
    std::vector<std::string> sheets;  // empty for a text table
    TableRows rows;
    std::size_t sheet = 0;
    bool operator==(const ImportTable&) const = default;
};

}  // namespace corv
