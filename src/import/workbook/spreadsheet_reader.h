#pragma once
// Opening a workbook of any kind, listing its sheets and reading one of them.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "import/import_table.h"
#include "model/result.h"

namespace corv {

enum class WorkbookKind { Xls, Xlsx, Xlsb, Ods };

// The kind an extension names (exactly as written: xls, xla, xlsx, xlsm,
// xlam, xlsb, ods); none for anything else.
std::optional<WorkbookKind> workbook_kind_of_extension(std::string_view extension);

// Which sheet is read: exactly the one requested, or from it on the first
// that has rows (the requested one again when none has).
enum class SheetPick { Exact, FirstWithRows };

// Opens the bytes as that kind, or tries every kind in turn when none is
// given; reads the requested sheet, or the last one when it lies beyond.
Result<ImportTable> read_workbook(std::string_view bytes, std::optional<WorkbookKind> kind, std::size_t sheet,
                                  SheetPick pick = SheetPick::Exact);

}  // namespace corv
