#include "platform/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <system_error>

namespace corv {

namespace {

Error system_error_text(int err) { return Error{std::error_code(err, std::generic_category()).message()}; }

std::string decimal(unsigned long value) {
    char buf[24];
    return std::string(buf, std::to_chars(buf, buf + sizeof buf, value).ptr);
}

// A fresh name in the target's folder, so that the rename stays on one file system.
std::filesystem::path temp_name(const std::filesystem::path& target) {
    static std::atomic<unsigned long> counter{0};
    std::string name = ".";
    name += target.filename().native();
    name += ".tmp-";
    name += decimal(static_cast<unsigned long>(::getpid()));
    name += '-';
    name += decimal(counter.fetch_add(1));
    return target.parent_path() / name;
}

Result<void> write_all(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const std::size_t chunk = left < (std::size_t{1} << 30) ? left : (std::size_t{1} << 30);
        const ssize_t n = ::write(fd, p, chunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            return system_error_text(errno);
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return {};
}

}  // namespace

Result<void> write_file_atomic(const std::filesystem::path& target, std::string_view bytes) {
    std::filesystem::path real = target.has_parent_path() ? target : std::filesystem::path(".") / target;
    std::error_code ec;
    // Renaming over a symbolic link would replace the link, not the file.
    if (std::filesystem::is_symlink(real, ec)) {
        std::filesystem::path resolved = std::filesystem::canonical(real, ec);
        if (!ec) real = std::move(resolved);
    }

    // A file the user may not write stays as it is, as a plain write would
    // leave it; the rename alone would replace it regardless.
    if (::access(real.c_str(), F_OK) == 0 && ::access(real.c_str(), W_OK) != 0) return system_error_text(errno);

    std::filesystem::path temp;
    int fd = -1;
    for (int attempt = 0; fd < 0; ++attempt) {
        temp = temp_name(real);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && (errno != EEXIST || attempt == 100)) return system_error_text(errno);
    }
    // A replaced file keeps its permissions.
    struct stat old_file;
    if (::stat(real.c_str(), &old_file) == 0 && S_ISREG(old_file.st_mode))
        (void)::fchmod(fd, old_file.st_mode & 07777);

    const auto abandon = [&](int err) {
        if (fd >= 0) ::close(fd);
        ::unlink(temp.c_str());
        return system_error_text(err);
    };
    if (Result<void> written = write_all(fd, bytes); !written) {
        ::close(fd);
        ::unlink(temp.c_str());
        return written;
    }
    if (::fsync(fd) != 0) return abandon(errno);
    const int closed = ::close(fd);
    fd = -1;
    if (closed != 0) return abandon(errno);
    if (::rename(temp.c_str(), real.c_str()) != 0) return abandon(errno);

    // Make the rename itself durable; the new file is in place either way.
    const int dir = ::open(real.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        (void)::fsync(dir);
        ::close(dir);
    }
    return {};
}

Result<void> create_folder(const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) return Error{ec.message()};
    if (!std::filesystem::is_directory(folder, ec))
        return Error{std::make_error_code(std::errc::not_a_directory).message()};
    return {};
}

}  // namespace corv
