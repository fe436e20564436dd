/*
 * Reads environment variables as owned copies, which later changes to the environment cannot
 * touch, and picks the temporary folder.
 */
#include "platform/env.h"

#include <cstdlib>

namespace corv {

std::optional<std::string> env_var(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

std::filesystem::path temp_folder() {
    const std::optional<std::string> tmpdir = env_var("TMPDIR");
    // Set but empty counts as unset, giving /tmp.
    if (tmpdir && !tmpdir->empty()) return *tmpdir;
    return "/tmp";
}

}  // namespace corv
