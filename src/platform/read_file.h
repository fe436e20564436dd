#pragma once
// Reading a whole file into memory.

#include <filesystem>
#include <string>

#include "model/result.h"

namespace corv {

// The file's bytes; on failure the system's description of it.
Result<std::string> read_file(const std::filesystem::path& path);

}  // namespace corv
