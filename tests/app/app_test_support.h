#pragma once
// Scaffolding shared by the application-state tests: the interface language
// for one scope and a scratch directory for files.

#include <stdlib.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

#include "model/ui_lang.h"

namespace corv::app_test {

// Sets the interface language until the end of the scope, then restores the one before.
class LangScope {
public:
    explicit LangScope(std::uint8_t lang) : saved_(UI_LANG.load()) { UI_LANG.store(lang); }
    ~LangScope() { UI_LANG.store(saved_); }
    LangScope(const LangScope&) = delete;
    LangScope& operator=(const LangScope&) = delete;

private:
    std::uint8_t saved_;
};

// A fresh directory under the system's temp directory, removed with everything
// in it when this goes. Throws when none can be made, which fails the test.
class ScratchDir {
public:
    explicit ScratchDir(std::string_view prefix) {
        std::string pattern = (std::filesystem::temp_directory_path() / prefix).string() + "-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) throw std::system_error(errno, std::generic_category(), pattern);
        path_ = pattern;
    }
    ~ScratchDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& path() const { return path_; }

    // Writes `bytes` as they stand to the file `name` in the directory; returns its path.
    std::filesystem::path write(std::string_view name, std::string_view bytes) const {
        const std::filesystem::path file = path_ / name;
        std::ofstream(file, std::ios::binary) << bytes;
        return file;
    }

private:
    std::filesystem::path path_;
};

}  // namespace corv::app_test
