/*
 * Checks the font lookup against the Noto fonts installed on the machine, so it fails where they
 * are missing. One test asks for a single file per weight, the other walks the ordered fallback
 * list and its coverage.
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
    ASSERT_FALSE(regular.empty());
    ASSERT_FALSE(bold.empty());
    EXPECT_TRUE(std::filesystem::is_regular_file(regular)) << regular;
    EXPECT_TRUE(std::filesystem::is_regular_file(bold)) << bold;
    // Bold must have a file of its own, not fall back to the regular one.
    EXPECT_NE(regular, bold);
    EXPECT_EQ(std::filesystem::path(regular).filename(), "NotoSans-Regular.ttf");
    EXPECT_EQ(std::filesystem::path(bold).filename(), "NotoSans-Bold.ttf");
}

// The matcher's fallback order for Noto Sans: Noto Sans itself first, each
// font with what it covers; Thai first from Noto Sans Thai (Noto core fonts).
TEST(FallbackFontList, ListsInstalledFontsBestFirstWithTheirCoverage) {
    for (const FontWeight weight : {FontWeight::Regular, FontWeight::Bold}) {
        const auto list = fallback_font_list("Noto Sans", weight);
        // Stops here on a short list, since file(0) is read next.
        ASSERT_GT(list->size(), 3u);
        EXPECT_EQ(std::filesystem::path(list->file(0)).filename(),
                  weight == FontWeight::Bold ? "NotoSans-Bold.ttf" : "NotoSans-Regular.ttf");
        EXPECT_TRUE(list->covers(0, U'A'));
        EXPECT_TRUE(list->any_covers(U'\u0E01'));
        EXPECT_FALSE(list->any_covers(U'\u0378'));  // unassigned
        // An index one past the end answers false.
        EXPECT_FALSE(list->covers(list->size(), U'A'));
        std::string thai;
        // Ends at the first font covering the character, so the list's order decides; if none
        // does, the name stays empty and the check below fails.
        for (std::size_t i = 0; i < list->size() && thai.empty(); ++i)
            if (list->covers(i, U'\u0E01')) thai = std::filesystem::path(list->file(i)).filename().string();
        EXPECT_TRUE(thai.starts_with("NotoSansThai") || thai.starts_with("NotoSerifThai") ||
                    thai.starts_with("NotoLoopedThai"))
            << thai;
    }
}

}  // namespace
}  // namespace corv
