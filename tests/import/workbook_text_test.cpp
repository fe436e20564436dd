// Cell texts of tiny built workbooks: characters beyond the Basic
// Multilingual Plane in legacy workbooks, untyped OpenDocument cells, and
// numbers too large for a double to hold exactly.
#include <gtest/gtest.h>

#include "import/workbook/spreadsheet_reader.h"
#include "workbook_builders.h"

namespace corv {
namespace {

std::string u16(std::initializer_list<char16_t> units) {
    std::string out;
    for (const char16_t u : units) {
        out += static_cast<char>(u & 0xFF);
        out += static_cast<char>(u >> 8);
    }
    return out;
}

// A LABEL cell in column 0 whose UTF-16 string has `count` characters; the
// units may be fewer when a CONTINUE record brings the rest.
std::string label(std::uint16_t row, std::uint16_t count, const std::string& units) {
    std::string data = u16({row, 0, 0, count});
    data += '\x01';  // two bytes a character
    return biff_record(0x0204, data + units);
}

TEST(WorkbookTexts, LegacySurrogatePairsJoin) {
    const std::string records =
        label(0, 5, u16({'A', 0xD835, 0xDC00, 0xD83D, 0xDE00})) +  // A, U+1D400, U+1F600
        label(1, 2, u16({0xD800, 'x'})) +                          // a high surrogate alone
        label(2, 2, u16({'y', 0xDC00})) +                          // a low surrogate alone
        label(3, 2, u16({'z', 0xD83D})) +                          // a high surrogate at the end
        // The pair split over a continuation, which gives the width again.
        label(4, 2, u16({0xD83D})) + biff_record(0x003C, "\x01" + u16({0xDE00}));
    Result<ImportTable> table = read_workbook(make_xls(records), WorkbookKind::Xls, 0);
    ASSERT_TRUE(table) << table.error();
    EXPECT_EQ(table->rows, (TableRows{{"A\U0001D400\U0001F600"},
                                      {"\uFFFDx"},
                                      {"y\uFFFD"},
                                      {"z\uFFFD"},
                                      {"\U0001F600"}}));
}

TEST(WorkbookTexts, UntypedOdsCellsKeepTheirParagraphs) {
    const std::string ods = make_ods(
        "<table:table table:name=\"T\"><table:table-row>"
        "<table:table-cell><text:p>Plain</text:p></table:table-cell>"
        "<table:table-cell><text:p> two </text:p><text:p>lines</text:p></table:table-cell>"
        "<table:table-cell/>"
        "<table:table-cell office:value-type=\"float\" office:value=\"7\"><text:p>7,00</text:p></table:table-cell>"
        "</table:table-row></table:table>");
    Result<ImportTable> table = read_workbook(ods, WorkbookKind::Ods, 0);
    ASSERT_TRUE(table) << table.error();
    EXPECT_EQ(table->rows, (TableRows{{"Plain", "two \nlines", "", "7"}}));
}

TEST(WorkbookTexts, LargeNumbersGetTheirShortestDigits) {
    std::string row;
    for (const char* value : {"1E+300", "1e23", "-1.5E+17", "1.25E+25", "0.1", "1e-7"})
        row += std::string("<table:table-cell office:value-type=\"float\" office:value=\"") + value +
               "\"/>";
    Result<ImportTable> table = read_workbook(
        make_ods("<table:table table:name=\"T\"><table:table-row>" + row + "</table:table-row></table:table>"),
        WorkbookKind::Ods, 0);
    ASSERT_TRUE(table) << table.error();
    EXPECT_EQ(table->rows, (TableRows{{"1" + std::string(300, '0'), "1" + std::string(23, '0'),
                                       "-150000000000000000", "12500000000000000000000000", "0.1", "0.0000001"}}));
}

}  // namespace
}  // namespace corv
