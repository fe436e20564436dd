// Typed cells to texts, the date rule, and tidying.
#include <gtest/gtest.h>

#include "import/cell_value.h"
#include "import/clean_rows.h"
#include "model/ui_lang.h"

namespace corv {
namespace {

// Sets the interface language for one scope and puts the former value back on leaving it, so a
// failed check cannot carry a language into later tests. The old value is read before the body
// overwrites it.
struct LangGuard {
    explicit LangGuard(std::uint8_t lang) : saved(UI_LANG.load()) { UI_LANG = lang; }
    ~LangGuard() { UI_LANG = saved; }
    std::uint8_t saved;
};

TEST(CellText, EveryKindInBothLanguages) {
    struct Case {
        CellValue cell;
        const char* de;
        const char* en;
    };
    // Whole doubles lose their fraction part, and negative zero its sign. Date serials count days
    // from 30 December 1899 and are rounded down, so 0.5 stays on that day and -0.5 falls on the
    // 29th. 43830 plus the 1904 offset reaches the same day as 45292. ISO texts are cut to their
    // date in both languages, but one with a leading space is kept as it is.
    const Case cases[] = {
        {std::int64_t{-12}, "-12", "-12"},
        {3.0, "3", "3"},
        {-2.0, "-2", "-2"},
        {-0.0, "0", "0"},
        {2.5, "2.5", "2.5"},
        {0.1, "0.1", "0.1"},
        {1e15, "1000000000000000", "1000000000000000"},
        {1e20, "100000000000000000000", "100000000000000000000"},
        // Not held exactly by a double: the shortest digits, not the binary value.
        {1e23, "100000000000000000000000", "100000000000000000000000"},
        {-1.5e17, "-150000000000000000", "-150000000000000000"},
        {1e15 + 0.5, "1000000000000000.5", "1000000000000000.5"},
        {1.5e-7, "0.00000015", "0.00000015"},
        {std::string(" \t\u00a0Alpha\u3000\n"), "Alpha", "Alpha"},
        {true, "true", "true"},
        {false, "false", "false"},
        {DateSerial{45292.75}, "01.01.2024", "2024-01-01"},
        {DateSerial{0.5}, "30.12.1899", "1899-12-30"},
        {DateSerial{-0.5}, "29.12.1899", "1899-12-29"},
        {DateSerial{60}, "28.02.1900", "1900-02-28"},
        {DateSerial{61}, "01.03.1900", "1900-03-01"},
        {DateSerial{43830 + DATE1904_OFFSET}, "01.01.2024", "2024-01-01"},
        {IsoDateTime{"2024-03-01T10:00:00"}, "2024-03-01", "2024-03-01"},
        {IsoDateTime{" 2024-03-01"}, " 2024-03-01", " 2024-03-01"},
        {IsoDuration{"PT12H00M00S"}, "PT12H00M00S", "PT12H00M00S"},
        {ErrorCell{}, "", ""},
        {EmptyCell{}, "", ""},
    };
    for (const Case& c : cases) {
        {
            const LangGuard lang(0);
            EXPECT_EQ(cell_text(c.cell), c.de) << c.en;
        }
        const LangGuard lang(1);
        EXPECT_EQ(cell_text(c.cell), c.en);
    }
}

// An empty cell keeps its place as an empty text, so later columns do not move.
TEST(CellText, SerialsNoCalendarHoldsStayNumbers) {
    EXPECT_EQ(date_text(1e300), number_text(1e300));
    EXPECT_EQ(date_text(std::numeric_limits<double>::quiet_NaN()), "nan");
    EXPECT_EQ(row_cells_to_text({std::int64_t{1}, EmptyCell{}, std::string("x")}), (TableRow{"1", "", "x"}));
}

// In the first case the blank row goes, the trailing blanks go, and then the one leading column
// empty in both remaining rows goes, so b keeps its offset from a. In the third case b stands in
// the first column, so nothing shifts.
TEST(CleanRows, EmptyRowsTrailingCellsAndSharedLeadingColumnsGo) {
    const struct {
        TableRows in, out;
    } cases[] = {
        {{{"", "", ""}, {"", "a", ""}, {"", "", "b", ""}}, {{"a"}, {"", "b"}}},
        {{{}, {"x"}, {""}}, {{"x"}}},
        {{{"", "a"}, {"b"}}, {{"", "a"}, {"b"}}},
        {{}, {}},
    };
    for (const auto& c : cases) {
        TableRows rows = c.in;
        clean_table_rows(rows);
        EXPECT_EQ(rows, c.out);
    }
}

}  // namespace
}  // namespace corv
