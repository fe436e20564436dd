#include <gtest/gtest.h>

#include <string_view>

#include "model/utf8.h"

namespace corv {
namespace {

struct DecodeCase {
    std::string_view text;
    char32_t value;
    std::size_t size;
};

TEST(DecodeUtf8, ScalarValuesAndMalformedSequences) {
    const DecodeCase cases[] = {
        {"a", U'a', 1},
        {"\xC3\xA4", 0xE4, 2},
        {"\xE2\x82\xAC", 0x20AC, 3},
        {"\xF0\x9F\x98\x80", 0x1F600, 4},
        {"\xEF\xBF\xBD", 0xFFFD, 3},       // a real replacement character
        {"\xFF", 0xFFFD, 1},               // never a lead byte
        {"\x80", 0xFFFD, 1},               // a lone continuation byte
        {"\xC0\xAF", 0xFFFD, 1},           // overlong lead
        {"\xE0\x80\x80", 0xFFFD, 1},       // overlong three-byte form
        {"\xED\xA0\x80", 0xFFFD, 1},       // a surrogate
        {"\xF4\x90\x80\x80", 0xFFFD, 1},   // above U+10FFFF
        {"\xE2\x82", 0xFFFD, 2},           // cut short: the valid prefix is one character
        {"\xE2\x82x", 0xFFFD, 2},
        {"\xF0\x9F\x98", 0xFFFD, 3},
    };
    for (const DecodeCase& c : cases) {
        const Utf8Char got = decode_utf8(c.text, 0);
        EXPECT_EQ(got.value, c.value) << c.text;
        EXPECT_EQ(got.size, c.size) << c.text;
    }
}

TEST(Utf8Length, CountsCharacters) {
    EXPECT_EQ(utf8_length(""), 0u);
    EXPECT_EQ(utf8_length("abc"), 3u);
    EXPECT_EQ(utf8_length("\xC3\xA4\xC3\xB6"), 2u);
    EXPECT_EQ(utf8_length("a\xE2\x82" "b"), 3u);
}

TEST(IsValidUtf8, RejectsMalformedText) {
    EXPECT_TRUE(is_valid_utf8(""));
    EXPECT_TRUE(is_valid_utf8("C:\\Windows \xC3\xA4 \xEF\xBF\xBD"));
    EXPECT_FALSE(is_valid_utf8("C:\\\xFF"));
    EXPECT_FALSE(is_valid_utf8("\xF0\x9F\x98"));  // cut short after three bytes
}

}  // namespace
}  // namespace corv
