/*
 * Reads a large regular file into an anonymous mapping, with run_pieces handing out 16 MiB pieces
 * that are each read at their own offset, so the threads share no file position. Small files,
 * directories and other special files, a failed mapping and a file whose size changed go through
 * read_file instead. FileBytes hides which way was taken: text() shows the mapping if there is one
 * and the string otherwise, and release() or the destructor gives either back.
 */
#include "platform/read_file_parallel.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <system_error>
#include <utility>

#include "model/run_pieces.h"
#include "platform/open_for_reading.h"
#include "platform/read_file.h"

namespace corv {

namespace {

// Smaller files are read in one pass.
constexpr std::size_t PARALLEL_FROM = std::size_t{8} << 20;
constexpr std::size_t PIECE = std::size_t{16} << 20;

unsigned thread_count(unsigned wanted) { return wanted > 0 ? wanted : worker_threads(); }

}  // namespace

// Leaves the source without a mapping, so that its destructor does not unmap pages the new object
// now owns.
FileBytes::FileBytes(FileBytes&& other) noexcept
    : small_(std::move(other.small_)),
      mapped_(std::exchange(other.mapped_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)) {}

FileBytes& FileBytes::operator=(FileBytes&& other) noexcept {
    // Overwriting mapped_ would lose the old mapping, hence the release first; the self check
    // keeps that release from destroying the bytes about to be moved.
    if (this != &other) {
        release();
        small_ = std::move(other.small_);
        mapped_ = std::exchange(other.mapped_, nullptr);
        size_ = std::exchange(other.size_, 0);
        capacity_ = std::exchange(other.capacity_, 0);
    }
    return *this;
}

void FileBytes::release() {
    small_ = {};
    if (!mapped_) return;
    // Handing the pages back costs about as much as taking them: it is
    // shared out too.
    const std::size_t pieces = (capacity_ + PIECE - 1) / PIECE;
    char* base = mapped_;
    const std::size_t capacity = capacity_;
    if (pieces > 1)
        run_pieces(pieces, thread_count(0), [&](std::size_t k) {
            const std::size_t from = k * PIECE;
            ::madvise(base + from, std::min(PIECE, capacity - from), MADV_DONTNEED);
        });
    ::munmap(mapped_, capacity_);
    mapped_ = nullptr;
    size_ = capacity_ = 0;
}

Result<FileBytes> read_file_parallel(const std::filesystem::path& path, unsigned threads) {
    Result<OpenedFile> opened = open_for_reading(path);
    if (!opened) return Error{opened.error()};
    const int fd = opened.value().fd;
    const struct stat& info = opened.value().info;
    const auto one_pass = [&]() -> Result<FileBytes> {
        ::close(fd);
        Result<std::string> bytes = read_file(path);
        if (!bytes) return Error{bytes.error()};
        return FileBytes(std::move(bytes).value());
    };
    if (S_ISDIR(info.st_mode) || !S_ISREG(info.st_mode) || static_cast<std::size_t>(info.st_size) < PARALLEL_FROM)
        return one_pass();
    const auto size = static_cast<std::size_t>(info.st_size);
    const long page = ::sysconf(_SC_PAGESIZE);
    // With 4096-byte pages a file of exactly 8388608 bytes gets 8392704, one whole page more, so
    // the probe byte at offset `size` still lies inside the mapping.
    const std::size_t page_size = page > 0 ? static_cast<std::size_t>(page) : 4096;
    // One byte more than the file: reading it tells whether the file grew.
    const std::size_t capacity = (size + 1 + page_size - 1) / page_size * page_size;
    void* memory = ::mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) return one_pass();
    FileBytes out;
    out.mapped_ = static_cast<char*>(memory);
    out.size_ = size;
    out.capacity_ = capacity;
    std::atomic<int> failure{0};
    std::atomic<bool> changed{false};
    const std::size_t pieces = (size + PIECE - 1) / PIECE;
    run_pieces(pieces, thread_count(threads), [&](std::size_t k) {
        std::size_t at = k * PIECE;
        const std::size_t end = std::min(size, at + PIECE);
        while (at < end) {
            // pread may deliver less than asked, so the loop goes on from `at`; 0 before `end`
            // means that the file has become shorter.
            const ssize_t n = ::pread(fd, out.mapped_ + at, end - at, static_cast<off_t>(at));
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                failure.store(errno);
                return;
            }
            if (n == 0) {
                changed.store(true);
                return;
            }
            at += static_cast<std::size_t>(n);
        }
    });
    // The pieces only record trouble and it is judged here; on this return the destructor of `out`
    // unmaps the memory.
    if (const int err = failure.load()) {
        ::close(fd);
        return system_error_text(err);
    }
    ssize_t beyond;
    // 0 is the expected end of the file, 1 means that it grew; a read error also leads to the
    // one-pass read.
    do beyond = ::pread(fd, out.mapped_ + size, 1, static_cast<off_t>(size));
    while (beyond < 0 && errno == EINTR);
    if (changed.load() || beyond != 0) {
        // Given back first, so that the two buffers are not held at once.
        out.release();
        return one_pass();
    }
    ::close(fd);
    return out;
}

}  // namespace corv
