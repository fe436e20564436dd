#pragma once
// Legacy binary workbooks (xls, xla): the BIFF8 records of the compound
// file's workbook stream, read here so that booleans, errors, formula
// results, date formats and the 1904 date system all come through.

#include <string>
#include <string_view>
#include <vector>

#include "import/import_table.h"
#include "import/workbook/number_format.h"
#include "model/result.h"

namespace corv {

struct XlsBook {
    std::string stream;  // the workbook stream
    std::vector<std::string> names;
    std::vector<std::uint32_t> sheet_offsets;  // where each sheet's records begin
    std::vector<std::string> shared;          // the shared-string table
    NumberStyles numbers;                     // per cell format, and the date system
};

inline constexpr std::string_view XLS_PREFIX = "Xls error: ";

Result<XlsBook> open_xls(std::string_view bytes);
Result<TableRows> read_xls_sheet(const XlsBook& book, std::size_t index);

}  // namespace corv
