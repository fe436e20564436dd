/*
 * Checks that any_case_pattern spells each letter of a file extension in both cases and leaves
 * digits bare.
 */
#include "platform/file_dialogs_gtk.h"

#include <gtest/gtest.h>

namespace corv {
namespace {

TEST(AnyCasePattern, EveryLetterInBothCases) {
    EXPECT_EQ(any_case_pattern("corv"), "*.[cC][oO][rR][vV]");
    EXPECT_EQ(any_case_pattern("XLSX"), "*.[xX][lL][sS][xX]");
    EXPECT_EQ(any_case_pattern("7z"), "*.7[zZ]");
}

}  // namespace
}  // namespace corv
