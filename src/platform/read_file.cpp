/*
 * Reads until end of file into a growing buffer, then trims it; the descriptor is closed on each
 * way out.
 */
#include "platform/read_file.h"

#include "platform/open_for_reading.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace corv {

Result<std::string> read_file(const std::filesystem::path& path) {
    Result<OpenedFile> opened = open_for_reading(path);
    if (!opened) return Error{opened.error()};
    const int fd = opened.value().fd;
    const struct stat& info = opened.value().info;
    // Opening a directory read-only succeeds, so it is turned away here.
    if (S_ISDIR(info.st_mode)) {
        ::close(fd);
        return system_error_text(EISDIR);
    }
    std::string bytes;
    // The size is a hint only: the file may change while it is read.
    bytes.resize(info.st_size > 0 ? static_cast<std::size_t>(info.st_size) + 1 : 4096);
    std::size_t used = 0;
    for (;;) {
        // A full buffer must grow first: a zero-length read returns 0 and would pass for the end.
        // The spare byte avoids doubling when the size was right: 100 bytes get 101, and the
        // second read finds the end.
        if (used == bytes.size()) bytes.resize(bytes.size() * 2);
        const ssize_t n = ::read(fd, bytes.data() + used, bytes.size() - used);
        if (n < 0) {
            // A signal interrupted the read before any data arrived; try again.
            if (errno == EINTR) continue;
            const int err = errno;
            ::close(fd);
            return system_error_text(err);
        }
        if (n == 0) break;
        used += static_cast<std::size_t>(n);
    }
    ::close(fd);
    bytes.resize(used);
    return bytes;
}

}  // namespace corv
