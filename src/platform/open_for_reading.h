#pragma once
// Opening a file to read it whole: its descriptor and what fstat says, or
// the system's description of the failure.

#include <sys/stat.h>

#include <filesystem>

#include "model/result.h"

namespace corv {

struct OpenedFile {
    int fd = -1;  // the caller closes it
    struct stat info {};
};

Result<OpenedFile> open_for_reading(const std::filesystem::path& path);

// The system's description of an errno value.
Error system_error_text(int err);

}  // namespace corv
