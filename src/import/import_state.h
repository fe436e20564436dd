#pragma once
// The state of the open table-import dialog, held in AppState while it is open.

#include <filesystem>
#include <optional>
#include <string>

#include "import/import_mapping.h"
#include "import/import_table.h"
#include "model/types.h"

namespace corv {

struct ImportState {
    ImportMapping mapping;
    ImportTable table;
    Doc preview;  // built from `table` and `mapping`; the document Import installs
    std::string title;  // file stem; empty for clipboard text
    std::optional<std::filesystem::path> path;  // none for clipboard text
};

}  // namespace corv
