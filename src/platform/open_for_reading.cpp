/*
 * Opens a descriptor and stats that same descriptor, so the information belongs to the opened file
 * even if the path is renamed meanwhile.
 */
#include "platform/open_for_reading.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace corv {

Error system_error_text(int err) { return Error{std::error_code(err, std::generic_category()).message()}; }

Result<OpenedFile> open_for_reading(const std::filesystem::path& path) {
    OpenedFile f;
    f.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (f.fd < 0) return system_error_text(errno);
    if (::fstat(f.fd, &f.info) != 0) {
        // Saved first, because close may overwrite errno.
        const int err = errno;
        ::close(f.fd);
        return system_error_text(err);
    }
    return f;
}

}  // namespace corv
