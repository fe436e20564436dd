// Delimited text: decoding, the delimiter, quotes and line ends.
#include <gtest/gtest.h>

#include "import/text_decode.h"
#include "import/text_table.h"
#include "model/ui_lang.h"

namespace corv {
namespace {

// The cases fit a count of each delimiter in the first line: two tabs beat one comma. On equal
// counts the comma wins over the semicolon and the semicolon over the tab, and a line with none of
// them gives the tab. Quotes are not respected, so "a,b";c is a tie and yields the comma. A lone
// CR ends the line, so commas after it do not count.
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

// A quote opens a quoted field just at the field's very start: after a, and a space it is an
// ordinary character, and the comma behind it splits. Text after a closing quote is appended, so
// "a,b";c, split at commas, is the single field a,b;c. An unclosed quote runs to the end of the
// text. Blank lines vanish, and empty text is a success without rows.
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
        const Result<ImportTable> table = parse_text_table(c.text);
        ASSERT_TRUE(table) << c.text;
        EXPECT_EQ(table->rows, c.rows) << c.text;
        EXPECT_TRUE(table->sheets.empty());
        EXPECT_EQ(table->sheet, 0u);
    }
}

TEST(TextTable, TablesBeyondTheLimitsAreRefused) {
    const std::uint8_t saved = UI_LANG;
    // The limits are inclusive and small enough to reach by hand: six fields from five commas are
    // read, a seventh is refused.
    const TableLimits limits{.bytes = 1u << 20, .filled_cells = 4, .cells = 6};
    // The values index the array expected below, so both must keep the same order.
    enum Outcome { Read, Bytes, Filled, Cells };
    const struct {
        std::string text;
        Outcome outcome;
    } cases[] = {
        {"a,b,c\nd", Read},
        {std::string(1u << 20, 'x'), Read},
        {std::string((1u << 20) + 1, 'x'), Bytes},
        // Empty fields count as cells, and blank lines as one each.
        {",,,,,", Read},
        {",,,,,,", Cells},
        {"a\n\n\n\n\n\nb", Cells},
        {"a,b,,\nc,d", Read},
        {"a,b\nc,d,e", Filled},
        {"a,b,c,d,\"e", Filled},
    };
    for (const std::uint8_t lang : {0, 1}) {
        UI_LANG = lang;
        for (const auto& c : cases) {
            const Result<ImportTable> table = parse_text_table(c.text, limits);
            // Built inside the language loop because the refusal texts follow UI_LANG.
            const std::string expected[] = {"", table_bytes_refusal(1u << 20), table_filled_cells_refusal(4),
                                            table_cells_refusal(6)};
            // A successful read becomes the empty string, which matches the entry for Read. The
            // printed text is cut because some inputs are a megabyte long.
            EXPECT_EQ(table ? std::string() : table.error(), expected[c.outcome]) << c.text.substr(0, 20);
        }
    }
    // The loop takes its expected texts from the same functions the parser may use, so the wording
    // itself is pinned here.
    UI_LANG = 1;
    EXPECT_EQ(table_bytes_refusal(MAX_TABLE_BYTES), "The table is larger than 256 MB.");
    EXPECT_EQ(table_filled_cells_refusal(4), "The table holds more than 4 filled cells.");
    EXPECT_EQ(table_cells_refusal(6), "The table holds more than 6 cells.");
    UI_LANG = 0;
    EXPECT_EQ(table_bytes_refusal(MAX_TABLE_BYTES), "Die Tabelle ist größer als 256 MB.");
    EXPECT_EQ(table_filled_cells_refusal(4), "Die Tabelle enthält mehr als 4 gefüllte Zellen.");
    EXPECT_EQ(table_cells_refusal(6), "Die Tabelle enthält mehr als 6 Zellen.");
    // There is no fixture to restore the language. The checks above are EXPECTs, which do not
    // return on failure, so this line is still reached.
    UI_LANG = saved;
}

// Repeated UTF-8 marks are dropped, but if the rest is not valid UTF-8, the mark's three bytes are
// decoded as single characters too. The UTF-16 inputs give their length because they contain zero
// bytes. In the last one, D83D and DE00 join as 0x10000 + 0x3D * 0x400 + 0x200 = 0x1F600.
TEST(TextDecode, ByteOrderMarksUtf16AndLatin1) {
    const struct {
        std::string bytes;
        std::string text;
    } cases[] = {
        {"\xEF\xBB\xBF\xEF\xBB\xBF" "a;b", "a;b"},
        {"\xEF\xBB\xBF" "a\x80", "\xC3\xAF\xC2\xBB\xC2\xBF" "a\u20AC"},
        {"gr\xFC\xDF", "gr\xC3\xBC\xC3\x9F"},
        // A spreadsheet program's CSV on Windows: 0x80 to 0x9F are Windows-1252,
        // the five bytes it leaves unassigned stay as they are.
        {"\x80 \x84" "Anf\xFChrung\x93 \x96 \x85 \x8A\x9A\x9F\x99",
         "\u20AC \u201E" "Anf\u00FChrung\u201C \u2013 \u2026 \u0160\u0161\u0178\u2122"},
        {"\x81\x8D\x8F\x90\x9D\xA0\xFF", "\u0081\u008D\u008F\u0090\u009D\u00A0\u00FF"},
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
    // These characters are all ASCII, so the high byte of each UTF-16 unit is zero and follows the
    // low one.
    for (const char c : std::string("Name\tChef\r\nAnna\t\r\n")) {
        bytes += c;
        bytes += '\0';
    }
    // The empty field after Anna's tab is not kept, so that row has one field while the header has
    // two.
    EXPECT_EQ(parse_text_table(decode_table_bytes(bytes))->rows, (TableRows{{"Name", "Chef"}, {"Anna"}}));
}

}  // namespace
}  // namespace corv
