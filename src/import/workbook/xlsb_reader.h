#pragma once
// Binary Office Open XML workbooks (xlsb): the zip package with its XML
// relationships, and binary records in the workbook, styles, strings and sheets.

#include <string>
#include <string_view>
#include <vector>

#include "import/import_table.h"
#include "import/workbook/ooxml_package.h"
#include "model/result.h"

namespace corv {

struct XlsbBook : OoxmlBook {};

inline constexpr std::string_view XLSB_PREFIX = "Xlsb error: ";

Result<XlsbBook> open_xlsb(std::string_view bytes);
Result<TableRows> read_xlsb_sheet(const XlsbBook& book, std::size_t index);

}  // namespace corv
