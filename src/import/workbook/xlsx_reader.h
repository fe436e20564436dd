#pragma once
// Office Open XML workbooks (xlsx, xlsm, xlam), transitional or strict.

#include <string>
#include <string_view>
#include <vector>

#include "import/import_table.h"
#include "import/workbook/zip_archive.h"
#include "model/result.h"

namespace corv {

struct XlsxBook {
    ZipArchive zip;
    std::vector<std::string> names;
    std::vector<std::string> sheet_parts;  // one per name; empty when the sheet has no part
    std::string shared_strings_part, styles_part;
    bool date1904 = false;
};

inline constexpr std::string_view XLSX_PREFIX = "Xlsx error: ";

// The bytes must outlive the book.
Result<XlsxBook> open_xlsx(std::string_view bytes);
Result<TableRows> read_xlsx_sheet(const XlsxBook& book, std::size_t index);

}  // namespace corv
