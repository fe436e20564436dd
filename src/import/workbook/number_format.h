#pragma once
// Which number formats show a cell's number as a date or a time, and the
// cell such a number becomes.

#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "import/cell_value.h"

namespace corv {

// The built-in formats of the workbook formats that show dates and times.
bool is_builtin_date_format(std::uint32_t id);
// A format code with a day, month, year, hour or second letter outside
// quoted text, brackets and escapes.
bool is_date_format_code(std::string_view code);

// A workbook's own number formats, which may replace built-in ones.
class NumberFormats {
public:
    void add(std::uint32_t id, std::string_view code) { custom_[id] = is_date_format_code(code); }
    // Whether format `id` shows dates, the workbook's own format first.
    bool shows_date(std::uint32_t id) const;

private:
    std::unordered_map<std::uint32_t, bool> custom_;
};

// How a workbook shows its numbers: per cell style whether as a date, and
// the day its date serials count from.
struct NumberStyles {
    std::vector<bool> date_styles;
    bool date1904 = false;

    // The cell of a number in style `style`: a date serial, counted in the
    // 1900 date system, where the style shows dates.
    CellValue cell(std::uint64_t style, double number) const {
        if (style < date_styles.size() && date_styles[style])
            return DateSerial{number + (date1904 ? DATE1904_OFFSET : 0)};
        return number;
    }
};

}  // namespace corv
