#pragma once
// One typed cell as a spreadsheet reader delivers it, and the text it becomes.

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace corv {

struct EmptyCell {};
struct ErrorCell {};
struct DateSerial {
    double days = 0;  // counted from 1899-12-30
};
struct IsoDateTime {
    std::string text;
};
struct IsoDuration {
    std::string text;
};

using CellValue =
    std::variant<EmptyCell, std::int64_t, double, std::string, bool, DateSerial, IsoDateTime, IsoDuration, ErrorCell>;

// Days between 1899-12-30 and 1904-01-01: a workbook of the 1904 date system
// counts its serials from the later day.
inline constexpr double DATE1904_OFFSET = 1462;

std::string cell_text(const CellValue& cell);
std::vector<std::string> row_cells_to_text(const std::vector<CellValue>& row);

// The text of a floating-point number: whole numbers below 10^15 as integers,
// everything else as the shortest positional text that reads back exactly.
std::string number_text(double x);
// Day (serial rounded down) as 01.01.2024 or 2024-01-01 by the interface language.
std::string date_text(double serial);

}  // namespace corv
