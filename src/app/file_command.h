#pragma once
// The commands that leave or replace the open document; also what waits for
// the unsaved-changes prompt.

#include <filesystem>
#include <optional>
#include <variant>

#include "model/types.h"

namespace corv {

namespace file_command {

// The new-diagram dialog for a kind; none means Org.
struct New {
    std::optional<DiagramKind> kind;
    bool operator==(const New&) const = default;
};
// A file; none asks with the open-file dialog.
struct Open {
    std::optional<std::filesystem::path> path;
    bool operator==(const Open&) const = default;
};
struct Import {
    bool operator==(const Import&) const = default;
};
struct Quit {
    bool operator==(const Quit&) const = default;
};

}  // namespace file_command

using FileCommand = std::variant<file_command::New, file_command::Open, file_command::Import, file_command::Quit>;

}  // namespace corv
