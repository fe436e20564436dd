#pragma once
// Tidying the rows of every table: no empty rows, no trailing empty cells,
// and no leading column that is empty in every row.

#include "import/import_table.h"

namespace corv {

void clean_table_rows(TableRows& rows);

}  // namespace corv
