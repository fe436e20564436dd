#pragma once
// OpenDocument spreadsheets (ods): the tables of content.xml.

#include <string>
#include <string_view>
#include <vector>

#include "import/import_table.h"
#include "import/workbook/zip_archive.h"
#include "model/result.h"

namespace corv {

struct OdsBook {
    std::string content;  // content.xml
    std::vector<std::string> names;
};

inline constexpr std::string_view ODS_PREFIX = "Ods error: ";

Result<OdsBook> open_ods(std::string_view bytes);
Result<TableRows> read_ods_sheet(const OdsBook& book, std::size_t index);

}  // namespace corv
