// Damaged, truncated and hostile workbooks: each refused with its reader's
// text, in bounded time and memory.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include "import/workbook/spreadsheet_reader.h"
#include "model/ui_lang.h"
#include "platform/read_file.h"
#include "workbook_builders.h"

namespace corv {
namespace {

// Built from the source directory that the build passes in, so the tests do not depend on the
// working directory.
const std::filesystem::path FIXTURES = std::filesystem::path(CORVANELLE_SOURCE_DIR) / "tests/import/fixtures";

// Wraps the given markup in the smallest workbook the reader accepts: the workbook part names the
// sheet by rId1, and the relationships part leads from that id to the sheet part. The markup goes
// in unchecked, so a case can pass rows, a cell without a row, or plain spaces.
std::string xlsx_with_sheet(const std::string& sheet_data) {
    return make_zip({
        {"xl/workbook.xml",
         "<workbook xmlns:r=\"r\"><sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<Relationships><Relationship Id=\"rId1\" Type=\"x/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
         "</Relationships>"},
        {"xl/worksheets/sheet1.xml", "<worksheet><sheetData>" + sheet_data + "</sheetData></worksheet>"},
    });
}

// Folds success into the marker "<read>", so a caller can compare one string whether the workbook
// was read or refused.
std::string error_of(std::string_view bytes, std::optional<WorkbookKind> kind) {
    Result<ImportTable> read = read_workbook(bytes, kind, 0);
    return read ? "<read>" : read.error();
}

// On Linux this is the process's highest resident size so far, in kilobytes. It never falls, so
// the difference of two calls shows only growth beyond the earlier peak.
long peak_rss_kb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

TEST(HostileWorkbooks, TruncatedFixturesFailWithTheirReadersText) {
    const std::pair<const char*, WorkbookKind> kinds[] = {{"cells.xlsx", WorkbookKind::Xlsx},
                                                          {"cells.xlsb", WorkbookKind::Xlsb},
                                                          {"cells.ods", WorkbookKind::Ods},
                                                          {"cells.xls", WorkbookKind::Xls}};
    // Runs parallel to the kinds above; the same index must name the same format in both.
    const char* prefixes[] = {"Xlsx error: ", "Xlsb error: ", "Ods error: ", "Xls error: "};
    for (std::size_t k = 0; k < 4; ++k) {
        Result<std::string> bytes = read_file(FIXTURES / kinds[k].first);
        ASSERT_TRUE(bytes);
        for (const std::size_t keep : {std::size_t{0}, std::size_t{100}, bytes->size() / 2}) {
            const std::string error = error_of(std::string_view(*bytes).substr(0, keep), kinds[k].second);
            EXPECT_TRUE(error.starts_with(prefixes[k])) << kinds[k].first << " " << keep << ": " << error;
        }
        // Every byte flipped in turn somewhere in the middle: no crash, a result or a text.
        std::string damaged = *bytes;
        // The damage adds up: bytes 0, 97, 194 and so on are changed without being restored, so
        // each pass reads a file with one more wrong byte. The XOR with a non-zero value always
        // alters the byte.
        for (std::size_t i = 0; i < damaged.size(); i += 97) {
            damaged[i] = static_cast<char>(damaged[i] ^ 0x5A);
            const std::string error = error_of(damaged, kinds[k].second);
            // Reading may still succeed when the changed bytes carry nothing that matters. The
            // message about missing sheets has no format prefix and follows the interface
            // language, hence both wordings.
            EXPECT_TRUE(error == "<read>" || error.starts_with(prefixes[k]) || error == "The file contains no sheets." ||
                        error == "Die Datei enthält keine Tabellenblätter.")
                << error;
        }
    }
}

TEST(HostileWorkbooks, CellsBeyondTheGridAndHugeSpreads) {
    // Column XFE is 24 x 676 + 6 x 26 + 5 = 16385, one past the last, and row 1048577 is likewise
    // one too far. The 23-digit row and the 30-letter column do not fit any built-in integer, so
    // parsing must not wrap round to a position inside the grid.
    const struct {
        std::string sheet;
        std::string error;
    } cases[] = {
        {"<row r=\"1\"><c r=\"XFE1\" t=\"b\"><v>1</v></c></row>", "Xlsx error: a cell lies beyond column 16384"},
        {"<row r=\"1048577\"><c t=\"b\"><v>1</v></c></row>", "Xlsx error: a cell lies beyond row 1048576"},
        {"<row r=\"99999999999999999999999\"><c t=\"b\"><v>1</v></c></row>", "Xlsx error: a cell lies beyond row"},
        {"<c r=\"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAA1\" t=\"b\"><v>1</v></c>", "Xlsx error: a cell lies beyond column"},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(error_of(xlsx_with_sheet(c.sheet), WorkbookKind::Xlsx).starts_with(c.error)) << c.sheet;
    // Two far corners are fine: one short row and one full row.
    Result<ImportTable> corners = read_workbook(
        xlsx_with_sheet("<row r=\"1\"><c r=\"A1\" t=\"b\"><v>1</v></c></row><row r=\"1048576\"><c r=\"XFD1048576\" "
                        "t=\"b\"><v>0</v></c></row>"),
        WorkbookKind::Xlsx, 0);
    ASSERT_TRUE(corners) << corners.error();
    // The far row has index 1 because the blank rows between the corners are dropped. It is full
    // width since its only cell sits in the last column.
    EXPECT_EQ(corners->rows[1].size(), 16384u);
    // Many rows each reaching both edges would fill gigabytes.
    std::string wide;
    // Only 1200 cells are written, but padding each row from A to XFD would make 600 x 16384 =
    // 9,830,400.
    for (int r = 1; r <= 600; ++r) {
        const std::string n = std::to_string(r);
        wide += "<row r=\"" + n + "\"><c r=\"A" + n + "\" t=\"b\"><v>1</v></c><c r=\"XFD" + n +
                "\" t=\"b\"><v>1</v></c></row>";
    }
    EXPECT_TRUE(error_of(xlsx_with_sheet(wide), WorkbookKind::Xlsx)
                    .starts_with("Xlsx error: the sheet spreads its cells over more than"));
}

TEST(HostileWorkbooks, ZipBombIsRefusedInBoundedMemory) {
    // 300 MB of spaces inside the sheet compress to a few hundred kilobytes.
    std::string bomb;
    {
        std::string huge(300u << 20, ' ');
        bomb = xlsx_with_sheet(huge);
    }
    // Makes sure the archive really is compressed, so that the refusal is about the unpacked size
    // and not the size of the input.
    ASSERT_LT(bomb.size(), 4u << 20);
    const long before = peak_rss_kb();
    const std::string error = error_of(bomb, WorkbookKind::Xlsx);
    EXPECT_EQ(error, "Xlsx error: the part xl/worksheets/sheet1.xml is larger than 256 MB when unpacked");
    // The refusal comes from the stated size, before anything is unpacked.
    EXPECT_LT(peak_rss_kb() - before, 64 * 1024);
}

TEST(HostileWorkbooks, OdsRepeatsAndSpaceRunsAreCapped) {
    const auto ods = [](const std::string& table) {
        return make_ods("<table:table table:name=\"T\">" + table + "</table:table>");
    };
    const std::string cell = "<table:table-cell office:value-type=\"string\"><text:p>x</text:p></table:table-cell>";
    // Repeat counts are checked against the grid once a cell has content: two million rows pass
    // the row limit, and the 20-digit column count below exceeds even 64 bits.
    EXPECT_EQ(error_of(ods("<table:table-row table:number-rows-repeated=\"2000000\">" + cell + "</table:table-row>"),
                       WorkbookKind::Ods),
              "Ods error: a cell lies beyond row 1048576");
    EXPECT_EQ(error_of(ods("<table:table-row><table:table-cell table:number-columns-repeated=\"99999999999999999999\" "
                           "office:value-type=\"string\"><text:p>x</text:p></table:table-cell></table:table-row>"),
                       WorkbookKind::Ods),
              "Ods error: a cell lies beyond column 16384");
    // Empty repeated rows and cells cost nothing; the content after them counts.
    Result<ImportTable> sparse = read_workbook(
        ods("<table:table-row table:number-rows-repeated=\"1000000\"><table:table-cell "
            "table:number-columns-repeated=\"16000\"/></table:table-row><table:table-row><table:table-cell "
            "office:value-type=\"string\"><text:p>a<text:s text:c=\"4000000000\"/>b</text:p></table:table-cell>"
            "</table:table-row>"),
        WorkbookKind::Ods, 0);
    ASSERT_TRUE(sparse) << sparse.error();
    ASSERT_EQ(sparse->rows.size(), 1u);
    // The run of four billion spaces is cut to 1024; with a and b around it that makes 1026
    // characters.
    EXPECT_EQ(sparse->rows[0][0].size(), 1026u);
}

TEST(HostileWorkbooks, EncryptedWorkbooksAreNamed) {
    std::string cfb("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    cfb.resize(1024, '\0');
    // A stream name in UTF-16, two bytes per letter. The lengths are given explicitly because the
    // text is full of zero bytes, and the - 1 leaves out the literal's own terminator. Signature
    // and name are all this file holds, so the readers must name the encryption without a usable
    // directory.
    const char name[] = "E\0n\0c\0r\0y\0p\0t\0i\0o\0n\0I\0n\0f\0o\0";
    cfb.replace(600, sizeof name - 1, name, sizeof name - 1);
    for (const auto& [kind, prefix] : {std::pair{WorkbookKind::Xlsx, "Xlsx error: "},
                                       std::pair{WorkbookKind::Xlsb, "Xlsb error: "},
                                       std::pair{WorkbookKind::Xls, "Xls error: "}})
        EXPECT_EQ(error_of(cfb, kind), std::string(prefix) + "the workbook is encrypted; save it without a password first");
    // The content part is not XML, so the encryption has to be noticed before a parse error is
    // reported.
    const std::string ods = make_zip({{"META-INF/manifest.xml", "<manifest:encryption-data/>"}, {"content.xml", "x"}});
    EXPECT_EQ(error_of(ods, WorkbookKind::Ods), "Ods error: the spreadsheet is encrypted; save it without a password first");
}

// Follows one workbook through every lookup. Part names match regardless of case, and targets
// resolve from the root, from the parent or from the part's own folder. Elements are known by
// local name under any prefix. A style's position in cellXfs picks its number format, and a quoted
// "Day" does not make a format a date, while dd after a colour does.
TEST(HostileWorkbooks, StrictNamespacesEscapesAndRelativeTargets) {
    const std::string book = make_zip({
        {"_rels/.rels", "<Relationships><Relationship Id=\"r\" Type=\"http://purl.oclc.org/ooxml/officeDocument/"
                        "relationships/officeDocument\" Target=\"/Book/Main.XML\"/></Relationships>"},
        {"book/main.xml", "<x:workbook xmlns:x=\"http://purl.oclc.org/ooxml/spreadsheetml/main\" xmlns:q=\"q\">"
                          "<x:workbookPr x:date1904=\"1\"/><x:sheets><x:sheet name=\"A_x0020_B\" q:id=\"s\"/></x:sheets>"
                          "</x:workbook>"},
        {"book/_rels/main.xml.rels",
         "<Relationships><Relationship Id=\"s\" Type=\"t/worksheet\" Target=\"../Sheets/One.xml\"/>"
         "<Relationship Id=\"t\" Type=\"t/sharedStrings\" Target=\"strings.xml\"/>"
         "<Relationship Id=\"u\" Type=\"t/styles\" Target=\"./styles.xml\"/></Relationships>"},
        {"book/strings.xml", "<x:sst xmlns:x=\"x\"><x:si><x:t>line_x000D__x000A_two</x:t><x:rPh><x:t>ignored</x:t>"
                             "</x:rPh></x:si><x:si><x:r><x:t>ri</x:t></x:r><x:r><x:t>ch &amp; &#x263A;</x:t></x:r></x:si></x:sst>"},
        {"book/styles.xml", "<x:styleSheet xmlns:x=\"x\"><x:numFmts><x:numFmt numFmtId=\"170\" formatCode=\"&quot;Day&quot; "
                            "0\"/><x:numFmt numFmtId=\"171\" formatCode=\"[Red]dd\\.mm\"/></x:numFmts><x:cellXfs><x:xf numFmtId=\"0\"/>"
                            "<x:xf numFmtId=\"14\"/><x:xf numFmtId=\"170\"/><x:xf numFmtId=\"171\"/></x:cellXfs></x:styleSheet>"},
        {"sheets/one.xml", "<x:worksheet xmlns:x=\"x\"><x:sheetData><x:row><x:c t=\"s\"><x:v>0</x:v></x:c><x:c t=\"s\">"
                           "<x:v>1</x:v></x:c><x:c s=\"1\"><x:v>43830</x:v></x:c><x:c s=\"2\"><x:v>5</x:v></x:c><x:c s=\"3\">"
                           "<x:v>43831.5</x:v></x:c><x:c t=\"inlineStr\"><x:is><x:t>in_x005F_x0041_</x:t></x:is></x:c>"
                           "<x:c t=\"d\"><x:v>2024-05-06T07:08:09</x:v></x:c><x:c t=\"e\"><x:v>#N/A</x:v></x:c>"
                           "<x:c t=\"s\"><x:v>99</x:v></x:c><x:c t=\"b\"><x:v>0</x:v></x:c></x:row></x:sheetData></x:worksheet>"},
    });
    // The expected dates are in the English form. The old language is restored before the first
    // assertion, because a failed one returns from the test at once.
    const std::uint8_t saved = UI_LANG;
    UI_LANG = 1;
    Result<ImportTable> table = read_workbook(book, WorkbookKind::Xlsx, 0);
    UI_LANG = saved;
    ASSERT_TRUE(table) << table.error();
    EXPECT_EQ(table->sheets, (std::vector<std::string>{"A B"}));
    ASSERT_EQ(table->rows.size(), 1u);
    // With the 1904 offset 43830 becomes 1 January 2024, and 43831.5 the day after. The escaped
    // underscore is decoded once, leaving _x0041_ as text. The phonetic text is skipped, rich runs
    // are joined, and both the error cell and the shared string index 99, which does not exist,
    // give empty texts.
    EXPECT_EQ(table->rows[0], (TableRow{"line\r\ntwo", "rich & \u263A", "2024-01-01", "5", "2024-01-02", "in_x0041_",
                                        "2024-05-06", "", "", "false"}));
}

}  // namespace
}  // namespace corv
