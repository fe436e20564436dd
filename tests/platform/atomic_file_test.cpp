/*
 * Checks that writing a file replaces it as a whole or leaves it untouched, and that folder
 * creation and file reading report their failures. Each test works in its own temporary folder,
 * made in SetUp and deleted in TearDown. Failure tests first write a known version, provoke an
 * error, then check three things: the reported message, the old contents and the number of folder
 * entries, which would reveal a leftover temporary file.
 */
#include "platform/atomic_file.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/read_file.h"

namespace corv {
namespace {

namespace fs = std::filesystem;

class AtomicFile : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "corv-atomic-XXXXXX").string();
        // mkdtemp replaces the six X characters in place, so it needs a writable buffer, and
        // pattern holds the real folder name afterwards.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override {
        // A test can end early while the folder is still read-only, and its entries could not be
        // deleted then, so the owner's rights come back first.
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(dir);
    }
    // Reads through a plain stream rather than read_file, so the write checks don't depend on
    // other code under test. A missing file also reads as empty text.
    static std::string contents(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Counts direct children only, including hidden files and links.
    std::size_t entries() const {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
    }
    fs::path dir;
};

TEST_F(AtomicFile, WritesAndReplacesWholeFiles) {
    const fs::path file = dir / "a.corv";
    // The first text is 15 characters longer than the second, so overwriting in place without
    // truncation would leave a visible tail.
    ASSERT_TRUE(write_file_atomic(file, "first version, longer").ok());
    EXPECT_EQ(contents(file), "first version, longer");
    ASSERT_TRUE(write_file_atomic(file, "second").ok());
    EXPECT_EQ(contents(file), "second");
    ASSERT_TRUE(write_file_atomic(file, "").ok());
    EXPECT_EQ(contents(file), "");
    // Also proves that the file still exists, which the empty contents alone would not show.
    EXPECT_EQ(entries(), 1u);  // no temporary file left behind
}

TEST_F(AtomicFile, KeepsPermissionsAndSymbolicLinks) {
    const fs::path file = dir / "real.json";
    ASSERT_TRUE(write_file_atomic(file, "old").ok());
    // Narrow rights that a newly created replacement file must take over from the old one.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    const fs::path link = dir / "link.json";
    fs::create_symlink(file, link);
    // The write must go through to the link's target. Renaming a new file onto the link itself
    // would turn the link into a plain file and leave real.json with the old text.
    ASSERT_TRUE(write_file_atomic(link, "new").ok());
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(contents(file), "new");
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(AtomicFile, FailureInMissingOrReadOnlyFolder) {
    const Result<void> missing = write_file_atomic(dir / "no" / "such" / "x.json", "data");
    ASSERT_FALSE(missing.ok());
    // The error text is the system's message for the error code, and missing parent folders are
    // not created.
    EXPECT_EQ(missing.error(), std::make_error_code(std::errc::no_such_file_or_directory).message());

    if (::geteuid() == 0) GTEST_SKIP() << "root ignores folder permissions";
    const fs::path file = dir / "settings.json";
    ASSERT_TRUE(write_file_atomic(file, "previous").ok());
    // Without write permission on the folder, no entry can be created or renamed in it, although
    // the file itself is still writable.
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
    const Result<void> denied = write_file_atomic(file, "next");
    ASSERT_FALSE(denied.ok());
    EXPECT_EQ(denied.error(), std::make_error_code(std::errc::permission_denied).message());
    EXPECT_EQ(contents(file), "previous");
    fs::permissions(dir, fs::perms::owner_all);
    EXPECT_EQ(entries(), 1u);
}

TEST_F(AtomicFile, ReadOnlyFileIsNotReplaced) {
    if (::geteuid() == 0) GTEST_SKIP() << "root may write any file";
    const fs::path file = dir / "locked.corv";
    ASSERT_TRUE(write_file_atomic(file, "previous").ok());
    // The folder stays writable here, and a rename needs only that. Refusal therefore has to come
    // from the rights of the existing file.
    fs::permissions(file, fs::perms::owner_read);
    const Result<void> denied = write_file_atomic(file, "next");
    ASSERT_FALSE(denied.ok());
    EXPECT_EQ(denied.error(), std::make_error_code(std::errc::permission_denied).message());
    EXPECT_EQ(contents(file), "previous");
    EXPECT_EQ(entries(), 1u);
}

TEST_F(AtomicFile, FailedWriteKeepsThePreviousFile) {
    const fs::path file = dir / "doc.corv";
    ASSERT_TRUE(write_file_atomic(file, "previous").ok());
    // A file size limit makes the write itself fail, for root as well.
    rlimit old_limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old_limit), 0);
    // By default SIGXFSZ ends the process. When it is ignored, the write returns a file-too-large
    // error that can be reported.
    const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old_limit;
    // Only the soft limit is lowered, because an unprivileged process could not raise the hard
    // limit again. The 100000 bytes go well past 4096, so the write can fail after part of the
    // data is stored.
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const Result<void> result = write_file_atomic(file, std::string(100000, 'x'));
    ::setrlimit(RLIMIT_FSIZE, &old_limit);
    // Limit and handler are restored before the checks, since a failing ASSERT leaves the test at
    // once and later tests would inherit them.
    std::signal(SIGXFSZ, old_handler);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), std::make_error_code(std::errc::file_too_large).message());
    EXPECT_EQ(contents(file), "previous");
    EXPECT_EQ(entries(), 1u);
}

TEST_F(AtomicFile, FailureOnAFolderTarget) {
    fs::create_directory(dir / "folder");
    EXPECT_FALSE(write_file_atomic(dir / "folder", "x").ok());
    EXPECT_TRUE(fs::is_directory(dir / "folder"));
    // The folder is the only entry, so the failed attempt left no temporary file beside it.
    EXPECT_EQ(entries(), 1u);
}

TEST_F(AtomicFile, CreateFolder) {
    EXPECT_TRUE(create_folder(dir / "a" / "b").ok());
    EXPECT_TRUE(fs::is_directory(dir / "a" / "b"));
    // An existing folder counts as success, so callers need not check first. A plain file at the
    // path, or in place of a parent, is an error.
    EXPECT_TRUE(create_folder(dir / "a" / "b").ok());
    ASSERT_TRUE(write_file_atomic(dir / "plain", "x").ok());
    EXPECT_FALSE(create_folder(dir / "plain").ok());
    EXPECT_FALSE(create_folder(dir / "plain" / "sub").ok());
}

TEST_F(AtomicFile, ReadFile) {
    ASSERT_TRUE(write_file_atomic(dir / "r", std::string(100000, 'z')).ok());
    const Result<std::string> read = read_file(dir / "r");
    ASSERT_TRUE(read.ok()) << read.error();
    EXPECT_EQ(read->size(), 100000u);
    EXPECT_FALSE(read_file(dir / "missing").ok());
    // On Linux a folder can be opened for reading and fails only when read, so a successful open
    // is not enough.
    EXPECT_FALSE(read_file(dir).ok());
}

}  // namespace
}  // namespace corv
