// Delimited text: decoding, the delimiter, quotes and line ends.
#include <gtest/gtest.h>

#include "import/text_decode.h"
#include "import/text_table.h"

namespace corv {
namespace {

// The counts in the first line alone decide. A tie goes to the comma, then to the semicolon:
// "a,b;c" has one of each and gives a comma, "a\tb;c" a semicolon. Without any of the three the
// answer is a tab. Separators inside quotes count too, and a lone CR already ends the first line,
// so the commas after it have no say.
TEST(TextTable, DelimiterFromTheFirstLine) {
    const struct {
        const char* text;
        char delimiter;
    } cases[] = {
        {"a;b;c\n1;2;3", ';'}, {"a,b;c", ','},     {"a\tb;c", ';'},  {"plain", '\t'},
        {"a\tb\tc,d", '\t'},   {"a,b,c\td", ','},  {"\"a,b\";c", ','}, {"a;b\r1,2,3", ';'},
    };
    for (const auto& c : cases) EXPECT_EQ(choose_delimiter(c.text), c.delimiter) << c.text;
}

// A quote opens a quoted field only as the very first character; after a space, as in the case a,
// "b,c", it is plain text and the comma splits. An unclosed quote runs to the end of the text, and
// blank lines give no row.
TEST(TextTable, FieldsQuotesAndLineEnds) {
    const struct {
        const char* text;
        TableRows rows;
    } cases[] = {
        {"a;b;c\n1;2;3", {{"a", "b", "c"}, {"1", "2", "3"}}},
        {"a,b;c", {{"a", "b;c"}}},
        {"\"x, y\",z", {{"x, y", "z"}}},
        {"\"He said \"\"hi\"\"\"", {{"He said \"hi\""}}},
        {"\"ab\"cd", {{"abcd"}}},
        {"a, \"b,c\"", {{"a", "\"b", "c\""}}},
        {"h,k\n\"line 1\nline 2\",x", {{"h", "k"}, {"line 1\nline 2", "x"}}},
        {"\"a,b\";c", {{"a,b;c"}}},
        {"a,\"open\nrest", {{"a", "open\nrest"}}},
        {"one\n\n   \ntwo\n", {{"one"}, {"two"}}},
        {"", {}},
        {"a;b\r\n1;2\r\n", {{"a", "b"}, {"1", "2"}}},
        // A lone CR ends a line; inside quotes it stays in the field.
        {"a;b\r1;2", {{"a", "b"}, {"1", "2"}}},
        {"a;\"x\ry\"\r1;2", {{"a", "x\ry"}, {"1", "2"}}},
        {"  \u00a0padded\u2003 ,x", {{"padded", "x"}}},
    };
    for (const auto& c : cases) {
        const ImportTable table = parse_text_table(c.text);
        EXPECT_EQ(table.rows, c.rows) << c.text;
        EXPECT_TRUE(table.sheets.empty());
        EXPECT_EQ(table.sheet, 0u);
    }
}

// Explicit lengths keep the zero bytes that a plain C string would stop at. Bytes that are not
// valid UTF-8 are read as Latin-1 throughout, the mark included, so EF turns into C3 AF.
TEST(TextDecode, ByteOrderMarksUtf16AndLatin1) {
    const struct {
        std::string bytes;
        std::string text;
    } cases[] = {
        {"\xEF\xBB\xBF\xEF\xBB\xBF" "a;b", "a;b"},
        {"\xEF\xBB\xBF" "a\x80", "\xC3\xAF\xC2\xBB\xC2\xBF" "a\xC2\x80"},
        {"gr\xFC\xDF", "gr\xC3\xBC\xC3\x9F"},
        {std::string("\xFF\xFE" "a\0\t\0\xFC\0\n\0", 10), "a\t\xC3\xBC\n"},
        {std::string("\xFE\xFF\0a\0\t\x20\xAC", 8), "a\t\xE2\x82\xAC"},
        // A surrogate pair, a lone surrogate and an odd last byte.
        {std::string("\xFF\xFE\x3D\xD8\x00\xDE\x00\xD8x", 9), "\xF0\x9F\x98\x80\xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    for (const auto& c : cases) EXPECT_EQ(decode_table_bytes(c.bytes), c.text);
}

TEST(TextDecode, UnicodeTextFromASpreadsheetIsATable) {
    // "Unicode text" as spreadsheet programs save it: UTF-16 LE, TAB, CR LF.
    std::string bytes = "\xFF\xFE";
    for (const char c : std::string("Name\tChef\r\nAnna\t\r\n")) {
        bytes += c;
        bytes += '\0';
    }
    // The empty field after "Anna" is trimmed, which leaves that row one cell shorter than the
    // header.
    EXPECT_EQ(parse_text_table(decode_table_bytes(bytes)).rows, (TableRows{{"Name", "Chef"}, {"Anna"}}));
}

}  // namespace
}  // namespace corv
