#pragma once
// The process environment and the system's temporary folder.

#include <filesystem>
#include <optional>
#include <string>

namespace corv {

// The value of an environment variable, absent when it is not set.
std::optional<std::string> env_var(const char* name);

// TMPDIR when set and not empty, else /tmp.
std::filesystem::path temp_folder();

}  // namespace corv
