#pragma once
// One entry of the undo and redo lists.

#include <filesystem>
#include <optional>

#include "model/types.h"

namespace corv {

// The file a document belongs to: AppState.path and AppState.display_name.
struct DocumentFile {
    std::optional<std::filesystem::path> path;
    std::optional<std::filesystem::path> display_name;
    bool operator==(const DocumentFile&) const = default;
};

struct UndoStep {
    Doc doc;
    // Set only on a step that crosses a document replacement: the file that
    // `doc` belonged to, so that stepping across brings the file back too
    // (a save after undoing an open must not write the old drawing over the
    // file just opened).
    std::optional<DocumentFile> file;
    bool operator==(const UndoStep&) const = default;
};

}  // namespace corv
