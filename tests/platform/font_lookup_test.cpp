/*
 * Looks up one font family in two weights and checks that they resolve to two different existing
 * files.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/font_lookup.h"

namespace corv {
namespace {

TEST(FontFilePath, FindsRegularAndBoldFaces) {
    const std::string regular = font_file_path("Noto Sans", FontWeight::Regular);
    const std::string bold = font_file_path("Noto Sans", FontWeight::Bold);
    // An empty path stops the test before the file checks, which need Noto Sans installed under
    // these exact names.
    ASSERT_FALSE(regular.empty());
    ASSERT_FALSE(bold.empty());
    EXPECT_TRUE(std::filesystem::is_regular_file(regular)) << regular;
    EXPECT_TRUE(std::filesystem::is_regular_file(bold)) << bold;
    EXPECT_NE(regular, bold);
    EXPECT_EQ(std::filesystem::path(regular).filename(), "NotoSans-Regular.ttf");
    EXPECT_EQ(std::filesystem::path(bold).filename(), "NotoSans-Bold.ttf");
}

}  // namespace
}  // namespace corv
