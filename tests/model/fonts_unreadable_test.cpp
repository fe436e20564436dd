// A fonts folder where "segoeui.ttf" is a folder, not a file: the regular
// values are nothing (reading must not throw), the bold ones unaffected. The
// values are once per process, hence this own program.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "model/fonts.h"
#include "platform/font_lookup.h"

namespace corv {
namespace {

namespace fs = std::filesystem;

const std::string bold_source = font_file_path("Noto Sans", FontWeight::Bold);

const bool prepared = [] {
    std::string dir = (fs::temp_directory_path() / "corv-windir-XXXXXX").string();
    if (mkdtemp(dir.data()) == nullptr || bold_source.empty()) return false;
    fs::create_directories(fs::path(dir) / "Fonts" / "segoeui.ttf");
    fs::copy_file(bold_source, fs::path(dir) / "Fonts" / "segoeuib.ttf");
    setenv("WINDIR", dir.c_str(), 1);
    set_font_substitution_enabled(false);
    return true;
}();

TEST(MeasuringFonts, AFolderInPlaceOfTheFileGivesNothing) {
    ASSERT_TRUE(prepared);
    EXPECT_FALSE(REGULAR_FONT_BYTES().has_value());
    EXPECT_FALSE(REGULAR_FACE().has_value());
    ASSERT_TRUE(BOLD_FONT_BYTES().has_value());
    EXPECT_TRUE(BOLD_FACE().has_value());
}

}  // namespace
}  // namespace corv
