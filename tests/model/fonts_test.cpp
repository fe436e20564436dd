// The fonts folder rule, and the font values read from a folder that holds
// the regular file only (the substitution is off). The values are once per
// process, hence this own program.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "model/fonts.h"
#include "platform/font_lookup.h"

namespace corv {
namespace {

namespace fs = std::filesystem;

FontBytes read_all(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return FontBytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

const std::string regular_source = font_file_path("Noto Sans", FontWeight::Regular);

// A fonts folder with "segoeui.ttf" only; the values are forced here, before
// the folder tests below move WINDIR around.
const bool forced = [] {
    std::string dir = (fs::temp_directory_path() / "corv-windir-XXXXXX").string();
    if (mkdtemp(dir.data()) == nullptr || regular_source.empty()) return false;
    fs::create_directory(fs::path(dir) / "Fonts");
    fs::copy_file(regular_source, fs::path(dir) / "Fonts" / "segoeui.ttf");
    setenv("WINDIR", dir.c_str(), 1);
    set_font_substitution_enabled(false);
    REGULAR_FACE();
    BOLD_FACE();
    return true;
}();

TEST(MeasuringFonts, MissingBoldLeavesRegularAlone) {
    ASSERT_TRUE(forced);
    ASSERT_TRUE(REGULAR_FONT_BYTES().has_value());
    EXPECT_EQ(*REGULAR_FONT_BYTES(), read_all(regular_source));
    ASSERT_TRUE(REGULAR_FACE().has_value());
    EXPECT_EQ(REGULAR_FACE()->units_per_em(), 1000);
    EXPECT_GT(REGULAR_FACE()->ascender(), 0);
    EXPECT_LT(REGULAR_FACE()->descender(), 0);
    EXPECT_FALSE(BOLD_FONT_BYTES().has_value());
    EXPECT_FALSE(BOLD_FACE().has_value());
}

TEST(MeasuringFonts, ValuesAreReadOnce) {
    const FontBytes* before = &*REGULAR_FONT_BYTES();
    setenv("WINDIR", "/nonexistent", 1);
    set_font_substitution_enabled(true);
    EXPECT_EQ(&*REGULAR_FONT_BYTES(), before);
    EXPECT_FALSE(BOLD_FONT_BYTES().has_value());  // not retried
}

struct FolderCase {
    const char* windir;  // null: unset
    fs::path want;
};

TEST(FontsFolder, FollowsWindir) {
    const FolderCase cases[] = {
        {"D:\\Win", fs::path("D:\\Win") / "Fonts"},
        {nullptr, fs::path("C:\\Windows") / "Fonts"},
        {"", fs::path("Fonts")},
        {"C:\\\xFF", fs::path("C:\\Windows") / "Fonts"},  // not valid Unicode
        {"/srv/w\xC3\xA4", fs::path("/srv/w\xC3\xA4") / "Fonts"},
    };
    for (const FolderCase& c : cases) {
        if (c.windir) setenv("WINDIR", c.windir, 1);
        else unsetenv("WINDIR");
        EXPECT_EQ(fonts_folder(), c.want) << (c.windir ? c.windir : "(unset)");
    }
}

}  // namespace
}  // namespace corv
