#pragma once
// Files are written whole and never in place: the bytes go to a temporary
// file in the target's folder, which is flushed to disk and then renamed over
// the target. A failed or interrupted write leaves the previous file intact.

#include <filesystem>
#include <string_view>

#include "model/result.h"

namespace corv {

// Replaces the whole contents of `target` (following a symbolic link to the
// file it names). On failure the error is the system's description.
Result<void> write_file_atomic(const std::filesystem::path& target, std::string_view bytes);

// Creates the folder and any missing parents; an existing folder is success.
Result<void> create_folder(const std::filesystem::path& folder);

}  // namespace corv
