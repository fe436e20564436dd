// Measuring without font files: WINDIR names an empty folder and the
// installed-font substitution is off, so every width is the per-character
// fallback. The font values are once per process, hence this own program.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "model/fonts.h"
#include "model/text_measure.h"

namespace corv {
namespace {

const bool fonts_absent = [] {
    std::string dir = (std::filesystem::temp_directory_path() / "corv-fonts-XXXXXX").string();
    if (mkdtemp(dir.data()) == nullptr) return false;
    setenv("WINDIR", dir.c_str(), 1);
    set_font_substitution_enabled(false);
    return true;
}();

using Lines = std::vector<std::string>;

TEST(FallbackFonts, NoBytesAndNoFaces) {
    ASSERT_TRUE(fonts_absent);
    EXPECT_FALSE(REGULAR_FONT_BYTES().has_value());
    EXPECT_FALSE(BOLD_FONT_BYTES().has_value());
    EXPECT_FALSE(REGULAR_FACE().has_value());
    EXPECT_FALSE(BOLD_FACE().has_value());
}

TEST(TextWidthFallback, CountsCharactersNotBytes) {
    EXPECT_FLOAT_EQ(text_width("abc", 10, false), 15.9f);
    EXPECT_FLOAT_EQ(text_width("abc", 10, true), 17.4f);
    EXPECT_FLOAT_EQ(text_width("\xC3\xA4\xC3\xB6", 10, false), 10.6f);  // two umlauts
    EXPECT_FLOAT_EQ(text_width("\xF0\x9F\x98\x80", 10, false), 5.3f);   // one emoji, four bytes
    EXPECT_FLOAT_EQ(text_width("a\xFF" "b", 10, false), 15.9f);         // a stray byte is one character
    EXPECT_EQ(text_width("", 10, false), 0.0f);
    EXPECT_EQ(text_width("", 10, true), 0.0f);
}

struct WrapCase {
    const char* text;
    float size;
    float width;
    Lines want;
};

// At size 10 every character is 5.3 wide: a limit of 20 holds three, 22 holds four.
TEST(WrapTextFallback, Cases) {
    const WrapCase cases[] = {
        {"", 10, 100, {""}},
        {"\n", 10, 100, {""}},
        {"a\n\nb", 10, 100, {"a", "", "b"}},
        {"a\n", 10, 100, {"a"}},
        {"a\n\n\n", 10, 100, {"a"}},
        {"\n\na", 10, 100, {"", "", "a"}},
        {" a", 10, 100, {"a"}},
        {"a  b", 10, 100, {"a  b"}},
        {"a ", 10, 100, {"a "}},
        {"a\r\nb", 10, 100, {"a\r", "b"}},
        {"abc def", 10, 20, {"abc", "def"}},
        {"ab cd ef gh", 10, 30, {"ab cd", "ef gh"}},
        // spaces right after a wrap vanish
        {"abc  d", 10, 20, {"abc", "d"}},
        // a line ended by a wrap keeps its trailing space
        {"ab  cd", 10, 22, {"ab ", "cd"}},
        // a word wider than the limit is cut; the last piece stays the current line
        {"abcdefgh xy", 10, 20, {"abc", "def", "gh", "xy"}},
        {"abcdefg h", 10, 20, {"abc", "def", "g h"}},
        {"x abcdefg", 10, 20, {"x", "abc", "def", "g"}},
        // pieces split between characters, never inside one
        {"\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F", 10, 20, {"\xC3\xA4\xC3\xB6\xC3\xBC", "\xC3\x9F"}},
        // below the font size the font size is the limit: 14 holds one 7.42 wide character
        {"ab", 14, 5, {"a", "b"}},
        {"a b", 14, 5, {"a", "b"}},
        {"ab", 14, 15, {"ab"}},
        // a width that is not a number leaves the font size as the limit
        {"ab", 14, std::nanf(""), {"a", "b"}},
    };
    for (const WrapCase& c : cases)
        EXPECT_EQ(wrap_text(c.text, c.size, false, c.width), c.want) << '"' << c.text << "\" " << c.width;
}

TEST(WrapTextFallback, BoldIsWider) {
    // 0.58 × 10 = 5.8: a limit of 17 holds three regular but only two bold characters
    EXPECT_EQ(wrap_text("abc", 10, false, 17), (Lines{"abc"}));
    EXPECT_EQ(wrap_text("abc", 10, true, 17), (Lines{"ab", "c"}));
}

Node text_node(Shape shape, float w, float h, std::string text, float size = 14) {
    Node n;
    n.shape = shape;
    n.x = 0;
    n.y = 0;
    n.w = w;
    n.h = h;
    n.text = std::move(text);
    n.style.font_size = size;
    return n;
}

// At font size 14 a character is 7.42 wide; a 140 wide Rect wraps at 128 (17 characters).
const std::string THREE_LINES = "aaaaaaaaaaaaaaaa bbbbbbbbbbbbbbbb cccc";
const std::string TWO_LINES = "aaaaaaaaaaaaaaaa bbbbbbbbbbbbbbbb";

TEST(FitNodeToText, GrowsDownwardsToHoldTheLines) {
    ASSERT_EQ(wrap_text(THREE_LINES, 14, false, 128).size(), 3u);
    Node n = text_node(Shape::Rect, 140, 64, THREE_LINES);
    n.y = 30;
    fit_node_to_text(n);
    EXPECT_EQ(n.h, 67.0f);  // ceil(64 + 3 × 18.2 − 52)
    EXPECT_EQ(n.y, 30.0f);
    EXPECT_EQ(n.w, 140.0f);

    fit_node_to_text(n);  // already fits: unchanged
    EXPECT_EQ(n.h, 67.0f);

    Node two = text_node(Shape::Rect, 140, 64, TWO_LINES);
    fit_node_to_text(two);
    EXPECT_EQ(two.h, 64.0f);

    Node tall = text_node(Shape::Rect, 140, 300, THREE_LINES);
    fit_node_to_text(tall);
    EXPECT_EQ(tall.h, 300.0f);  // never shrinks
}

TEST(FitNodeToText, OnlyNormalNodes) {
    for (Role role : {Role::Axis, Role::Milestone}) {
        Node n = text_node(Shape::Rect, 140, 20, THREE_LINES + THREE_LINES);
        n.role = role;
        fit_node_to_text(n);
        EXPECT_EQ(n.h, 20.0f);
        EXPECT_EQ(n.w, 140.0f);
    }
}

struct TextNodeCase {
    float w;
    std::string text;
    float want_x, want_w;
};

// At font size 20 a character is 10.6 wide.
TEST(FitNodeToText, TextNodesWidenAboutTheirCentre) {
    const TextNodeCase cases[] = {
        {120, std::string(28, 'a'), -95.4f, 311},           // t = 310.8
        {120, std::string(38, 'a'), -148.4f, 417},          // t = 416.8, just below 420
        {120, std::string(39, 'a'), 0, 120},                // t = 427.4 reaches 420
        {400, std::string(28, 'a'), 0, 400},                // already wider than t
        {120, "aaa\n" + std::string(28, 'a') + "\nbb", -95.4f, 311},  // the widest line counts
        {10, "", -2, 14},                                   // t = 14 for an empty text
    };
    for (const TextNodeCase& c : cases) {
        Node n = text_node(Shape::Text, c.w, 1000, c.text, 20);
        fit_node_to_text(n);
        EXPECT_NEAR(n.x, c.want_x, 1e-3f) << c.text;
        EXPECT_EQ(n.w, c.want_w) << c.text;
        EXPECT_EQ(n.h, 1000.0f) << c.text;
    }
}

TEST(FitNodeToText, HeightUsesTheOldWidth) {
    // 28 characters wrap to 3 lines in the old 120 wide text box (108), one
    // line in the widened one: the height follows the old width.
    Node n = text_node(Shape::Text, 120, 30, std::string(28, 'a'), 20);
    fit_node_to_text(n);
    EXPECT_EQ(n.w, 311.0f);
    EXPECT_EQ(n.h, std::ceil(30 + (1.3f * 20 * 3 - 18)));
}

}  // namespace
}  // namespace corv
