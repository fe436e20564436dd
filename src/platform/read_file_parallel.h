#pragma once
// Reading a large file on several threads into memory that is not filled
// beforehand: for a file of hundreds of megabytes the page faults of filling
// and copying it, one thread at a time, are what reading costs.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "model/result.h"

namespace corv {

// A file's bytes; moved, never copied.
class FileBytes {
public:
    FileBytes() = default;
    explicit FileBytes(std::string text) : small_(std::move(text)) {}
    FileBytes(FileBytes&& other) noexcept;
    FileBytes& operator=(FileBytes&& other) noexcept;
    FileBytes(const FileBytes&) = delete;
    FileBytes& operator=(const FileBytes&) = delete;
    ~FileBytes() { release(); }

    std::string_view text() const { return mapped_ ? std::string_view(mapped_, size_) : std::string_view(small_); }
    // Gives the memory back now (a large buffer on several threads); the
    // text is empty afterwards.
    void release();

private:
    friend Result<FileBytes> read_file_parallel(const std::filesystem::path& path, unsigned threads);
    std::string small_;
    char* mapped_ = nullptr;  // a private mapping of `capacity_` bytes
    std::size_t size_ = 0, capacity_ = 0;
};

// The same bytes as read_file, read on up to `threads` threads (0: as many
// as the machine has, up to 8) when the file is large. A file that changes
// size while it is read is read again in one pass.
Result<FileBytes> read_file_parallel(const std::filesystem::path& path, unsigned threads = 0);

}  // namespace corv
