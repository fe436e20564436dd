// Workbooks written by real spreadsheet programs, read cell by cell.
#include <gtest/gtest.h>

#include "import/table_file.h"
#include "model/ui_lang.h"

namespace corv {
namespace {

const std::filesystem::path FIXTURES = std::filesystem::path(CORVANELLE_SOURCE_DIR) / "tests/import/fixtures";

// Cell texts depend on the global UI_LANG: a date reads 2024-01-01 under 1 and 01.01.2024 under 0.
// The destructor puts the old value back even when an ASSERT leaves the test early. Give the guard
// a name, as a temporary would restore the language at once.
struct LangGuard {
    explicit LangGuard(std::uint8_t lang) : saved(UI_LANG.load()) { UI_LANG = lang; }
    ~LangGuard() { UI_LANG = saved; }
    std::uint8_t saved;
};

// The cell right of the kind's name in the first sheet.
std::string value_of(const ImportTable& table, std::string_view kind) {
    // Trailing empty cells are not stored, so a row may hold just its name; that reads as an empty
    // text. A row that is absent gives "<missing>" instead, so the empty text expected for "error"
    // proves that the row is there.
    for (const TableRow& row : table.rows)
        if (!row.empty() && row[0] == kind) return row.size() > 1 ? row[1] : std::string();
    return "<missing>";
}

// The parameter is a file extension, appended to the stem of a fixture's name.
class EveryWorkbookKind : public ::testing::TestWithParam<const char*> {};

TEST_P(EveryWorkbookKind, CellKindsBecomeTheirTexts) {
    const LangGuard lang(1);
    Result<ImportTable> table = read_table_file(FIXTURES / (std::string("cells.") + GetParam()), 0);
    // ASSERT rather than EXPECT, since the lines below dereference the result.
    ASSERT_TRUE(table) << table.error();
    EXPECT_EQ(table->sheets, (std::vector<std::string>{"Cells", "Org", "Empty"}));
    EXPECT_EQ(table->sheet, 0u);
    const std::pair<const char*, const char*> expected[] = {
        {"text", "Alpha"},
        {"float3", "3"},
        {"float2.5", "2.5"},
        {"float1e15", "1000000000000000"},
        {"float0.1", "0.1"},
        {"int", "-12"},
        {"bool", "true"},
        {"date", "2024-01-01"},
        {"error", ""},
        {"lines", "line 1\nline 2"},
        {"spaces", "a   b"},
    };
    for (const auto& [kind, text] : expected) EXPECT_EQ(value_of(*table, kind), text) << kind;
    // LibreOffice stores no text result for a text formula in xls, only 0.
    EXPECT_EQ(value_of(*table, "formula"), std::string_view(GetParam()) == "xls" ? "0" : "abc");
    // A time of day alone is day 0 in the workbooks, a duration text in OpenDocument.
    const std::string time = value_of(*table, "time");
    if (std::string_view(GetParam()) == "ods") EXPECT_EQ(time, "PT12H00M00S");
    else EXPECT_EQ(time, "1899-12-30");
    // The merged cell keeps its text in its first column, the rest empty.
    const auto merged = std::find_if(table->rows.begin(), table->rows.end(),
                                     [](const TableRow& r) { return r[0] == "merged"; });
    // The search above reads r[0] and so relies on rows having at least one cell; this check keeps
    // the end iterator from being dereferenced.
    ASSERT_NE(merged, table->rows.end());
    EXPECT_EQ(*merged, (TableRow{"merged", "M", "", "after"}));
    // A sparse cell far right; the empty rows before it are gone.
    EXPECT_EQ(table->rows.back(), (TableRow{"sparse", "", "", "", "far"}));
    // The exact count catches blank rows that the lookups by name would pass over.
    EXPECT_EQ(table->rows.size(), 16u);
}

// Sheets count from 0. Index 7 is past the three sheets and is no error: the last one, index 2, is
// read and reported, and it has no rows.
TEST_P(EveryWorkbookKind, OtherSheetsAndTheSheetBeyondTheLast) {
    Result<ImportTable> org = read_table_file(FIXTURES / (std::string("cells.") + GetParam()), 1);
    ASSERT_TRUE(org) << org.error();
    EXPECT_EQ(org->sheet, 1u);
    ASSERT_EQ(org->rows.size(), 4u);
    EXPECT_EQ(org->rows[2], (TableRow{"Ben", "Anna", "CTO"}));
    EXPECT_EQ(org->rows[1], (TableRow{"Anna", "", "CEO"}));
    Result<ImportTable> beyond = read_table_file(FIXTURES / (std::string("cells.") + GetParam()), 7);
    ASSERT_TRUE(beyond) << beyond.error();
    EXPECT_EQ(beyond->sheet, 2u);
    EXPECT_TRUE(beyond->rows.empty());
}

// In the 1904 system day 0 is 1 January 1904, so 2 January is serial 1. Taking such serials for
// 1900-system ones would put the dates 1462 days too early.
TEST_P(EveryWorkbookKind, DatesOfThe1904SystemComeOutOnTheirDay) {
    const std::string kind = GetParam();
    if (kind == "xlsm") GTEST_SKIP() << "no 1904 variant";
    const LangGuard lang(0);
    Result<ImportTable> table = read_table_file(FIXTURES / ("date1904." + kind), 0);
    ASSERT_TRUE(table) << table.error();
    ASSERT_EQ(table->rows.size(), 3u);
    // Dates from ods keep their ISO form under language 0 as well.
    const bool ods = kind == "ods";
    EXPECT_EQ(table->rows[1][0], ods ? "2024-01-01" : "01.01.2024");
    EXPECT_EQ(table->rows[2][0], ods ? "1904-01-02" : "02.01.1904");
}

// These strings also steer the branches on "xls", "ods" and "xlsm" above. A new kind needs its own
// cells and date1904 fixtures, or a skip.
INSTANTIATE_TEST_SUITE_P(Kinds, EveryWorkbookKind, ::testing::Values("xlsx", "xlsm", "xlsb", "xls", "ods"));

TEST(WorkbookVariants, InlineStringsReadLikeSharedOnes) {
    const LangGuard lang(1);
    Result<ImportTable> inline_strings = read_table_file(FIXTURES / "cells_inline.xlsx", 0);
    ASSERT_TRUE(inline_strings) << inline_strings.error();
    EXPECT_EQ(value_of(*inline_strings, "text"), "Alpha");
    EXPECT_EQ(value_of(*inline_strings, "lines"), "line 1\nline 2");
    EXPECT_EQ(value_of(*inline_strings, "date"), "2024-01-01");
}

}  // namespace
}  // namespace corv
