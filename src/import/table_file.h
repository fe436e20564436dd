#pragma once
// Reading one sheet of a table file: delimited text by the csv, tsv and txt
// extensions, a workbook otherwise.

#include <filesystem>
#include <optional>
#include <string>

#include "import/import_table.h"
#include "import/workbook/spreadsheet_reader.h"
#include "model/result.h"

namespace corv {

// The part of the final component after its last '.', when it is valid
// UTF-8; a leading dot alone and ".." give none.
std::optional<std::string> table_extension(const std::filesystem::path& path);

// The final component up to its last '.', with invalid UTF-8 replaced.
std::string table_title(const std::filesystem::path& path);

// The failure text is written for the user; the caller adds its heading.
// Running out of memory on the way is a failure too. `sheet` plays no part
// for a text table.
Result<ImportTable> read_table_file(const std::filesystem::path& path, std::size_t sheet,
                                    SheetPick pick = SheetPick::Exact);

}  // namespace corv
