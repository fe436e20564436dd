/*
 * Compares read_file_parallel with the bytes written to disk and, for paths that cannot be read,
 * with the error of the one-pass read_file. Each test works in its own temporary directory, made
 * before it and deleted after it.
 */
#include "platform/read_file_parallel.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/read_file.h"

namespace corv {
namespace {

namespace fs = std::filesystem;

class ReadFileParallel : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "corv-read-XXXXXX").string();
        // mkdtemp replaces the X's inside the buffer it is given, so dir can be set only after the
        // call.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path write(const std::string& name, const std::string& bytes) const {
        const fs::path p = dir / name;
        // The stream is a temporary, closed at the end of this statement, so the bytes are written
        // before the path is returned.
        std::ofstream(p, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return p;
    }
    fs::path dir;
};

// Past the size read in one pass, not a multiple of a piece, and with
// bytes that differ from piece to piece.
std::string large_bytes() {
    std::string s((std::size_t{37} << 20) + 12345, '\0');
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = static_cast<char>((i * 2654435761u) >> 13);
    return s;
}

TEST_F(ReadFileParallel, SameBytesAsReadingInOnePass) {
    // The explicit length 11 keeps the text after the zero byte; without it the string would end
    // after 6 bytes.
    for (const std::string& bytes : {std::string(), std::string("small\n\0text", 11), large_bytes()}) {
        const fs::path p = write("f", bytes);
        for (const unsigned threads : {0u, 1u, 3u}) {
            Result<FileBytes> read = read_file_parallel(p, threads);
            ASSERT_TRUE(read.ok()) << read.error();
            ASSERT_EQ(read->text().size(), bytes.size());
            // Compared with == so that a mismatch does not print 37 MiB.
            EXPECT_TRUE(read->text() == bytes) << threads;
            // Moved, the bytes stay; released, they are gone.
            FileBytes moved = std::move(read).value();
            EXPECT_EQ(moved.text().size(), bytes.size());
            moved.release();
            EXPECT_TRUE(moved.text().empty());
        }
    }
}

TEST_F(ReadFileParallel, RefusesAsReadingInOnePassDoes) {
    // The second path is the directory itself, which exists but is not a file.
    for (const fs::path& p : {dir / "missing", dir}) {
        const Result<FileBytes> read = read_file_parallel(p, 3);
        const Result<std::string> one_pass = read_file(p);
        ASSERT_FALSE(read.ok());
        ASSERT_FALSE(one_pass.ok());
        EXPECT_EQ(read.error(), one_pass.error());
    }
}

}  // namespace
}  // namespace corv
