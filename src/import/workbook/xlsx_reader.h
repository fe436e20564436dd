#pragma once
// Office Open XML workbooks (xlsx, xlsm, xlam), transitional or strict.

#include <string>
#include <string_view>
#include <vector>

#include "import/import_table.h"
#include "import/workbook/ooxml_package.h"
#include "model/result.h"

namespace corv {

struct XlsxBook : OoxmlBook {};

inline constexpr std::string_view XLSX_PREFIX = "Xlsx error: ";

// The bytes must outlive the book.
Result<XlsxBook> open_xlsx(std::string_view bytes);
Result<TableRows> read_xlsx_sheet(const XlsxBook& book, std::size_t index);

}  // namespace corv
