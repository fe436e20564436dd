// start_table_import: what reaches the dialog and what reaches the error box.
#include <gtest/gtest.h>

#include <fstream>

#include "app/app_state.h"
#include "import/table_file.h"
#include "import/table_import.h"
#include "import/table_limits.h"
#include "model/ui_lang.h"
#include "workbook_builders.h"

namespace corv {
namespace {

// The fixture files are read from this folder and left unchanged. A test that needs one under
// another name or extension first copies it into its own directory.
const std::filesystem::path FIXTURES = std::filesystem::path(CORVANELLE_SOURCE_DIR) / "tests/import/fixtures";

// A fresh AppState and a directory of its own stand behind each test, so an open dialog or an
// error cannot carry over. UI_LANG is global to the process and the expected messages are literal
// texts, so SetUp stores the old value and picks 1, the English messages. Tests may switch to 0
// for German midway, because TearDown puts the stored value back.
class TableImport : public ::testing::Test {
protected:
    void SetUp() override {
        saved_lang = UI_LANG;
        UI_LANG = 1;
        // The test's name is part of the directory name, so tests of this fixture that write the
        // same file name, such as Data.xlsx, stay apart.
        dir = std::filesystem::temp_directory_path() /
              ("corv_import_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        std::filesystem::remove_all(dir);
        UI_LANG = saved_lang;
    }
    // Binary mode keeps line ends and bytes above 0x7F exactly as given. The stream is a temporary
    // that closes at the end of its statement, so the file is complete on disk before the path is
    // returned.
    std::filesystem::path write(const std::string& name, std::string_view bytes) {
        const std::filesystem::path p = dir / name;
        std::ofstream(p, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return p;
    }
    // copy_file throws when the target exists, so a name can be used once per test.
    std::filesystem::path copy_fixture(const std::string& fixture, const std::string& name) {
        const std::filesystem::path p = dir / name;
        std::filesystem::copy_file(FIXTURES / fixture, p);
        return p;
    }
    std::uint8_t saved_lang = 0;
    std::filesystem::path dir;
    AppState app;
};

// The title loses just the last extension, and the upper-case CSV is still read as text. The three
// rows include the header, while the preview has one node for Anna and one for Ben. Opening the
// dialog leaves the document, the start page and an earlier error message alone.
TEST_F(TableImport, CsvFileOpensTheDialogWithGuessAndPreview) {
    app.error = "earlier";
    const auto path = write("Plan.final.CSV", "Name;Vorgesetzter;Funktion\nAnna;;CEO\nBen;Anna;CTO\n");
    start_table_import(app, TableFile{path});
    ASSERT_TRUE(app.import_dialog);
    const ImportState& s = *app.import_dialog;
    EXPECT_EQ(s.title, "Plan.final");
    EXPECT_EQ(s.path, path);
    EXPECT_EQ(s.mapping.kind, DiagramKind::Org);
    EXPECT_EQ(s.table.rows.size(), 3u);
    EXPECT_EQ(s.preview.nodes.size(), 2u);
    EXPECT_EQ(app.error, "earlier");
    EXPECT_TRUE(app.start_page);
    EXPECT_EQ(app.doc.nodes.size(), 0u);
}

TEST_F(TableImport, ClipboardTextHasNoTitleAndNoPath) {
    start_table_import(app, ClipboardTable{"a\tb\n1\t2"});
    ASSERT_TRUE(app.import_dialog);
    EXPECT_EQ(app.import_dialog->title, "");
    EXPECT_FALSE(app.import_dialog->path);
    start_table_import(app, ClipboardTable{"x\ny\nz"});
    EXPECT_EQ(app.import_dialog->table.rows.size(), 3u);  // the earlier import is replaced
}

TEST_F(TableImport, FailuresGoToTheErrorBoxAndLeaveTheDialogAlone) {
    start_table_import(app, ClipboardTable{"keep\nme"});
    // This has to be a copy: the checks below compare it with the dialog's rows after each failed
    // import, and a reference would follow any change to them.
    const std::vector<std::string> before = app.import_dialog->table.rows.front();
    const struct {
        std::string name, bytes, error;
    } cases[] = {
        {"blank.csv", " \n\t\n", "The table is empty."},
        {"Data.xlsx", "not a zip at all", "The table could not be read:\nXlsx error: "},
        {"Data.XLSX", "not a zip at all", "The table could not be read:\nCannot detect file format"},
        {".csv", "a;b", "The table could not be read:\nCannot detect file format"},
        {"Data.xlsb", "PK\x03\x04 broken", "The table could not be read:\nXlsb error: "},
        {"Data.ods", "", "The table could not be read:\nOds error: "},
        {"Data.xls", "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1 short", "The table could not be read:\nXls error: "},
    };
    // The lower-case xlsx goes straight to its reader and reports that reader's error, while XLSX
    // fails at detecting a format. A file named just .csv has no extension by table_extension, so
    // even the valid text a;b is not taken as CSV. Comparing the start of the message leaves the
    // reader's own wording open.
    for (const auto& c : cases) {
        // Without the reset, a message left from the previous round could pass for this one's.
        app.error.reset();
        start_table_import(app, TableFile{write(c.name, c.bytes)});
        ASSERT_TRUE(app.error) << c.name;
        EXPECT_TRUE(app.error->starts_with(c.error)) << c.name << ": " << *app.error;
        EXPECT_EQ(app.import_dialog->table.rows.front(), before);
    }
    app.error.reset();
    start_table_import(app, TableFile{dir / "missing.csv"});
    ASSERT_TRUE(app.error);
    EXPECT_TRUE(app.error->starts_with("The table could not be read:\n"));
    UI_LANG = 0;
    start_table_import(app, ClipboardTable{""});
    EXPECT_EQ(app.error, "Die Tabelle ist leer.");
}

TEST_F(TableImport, WorkbookKindsByExtension) {
    // Other letter cases try every kind; xla and xlam name their kinds.
    for (const auto& [fixture, name] : {std::pair{"cells.xlsx", "Data.XLSX"}, std::pair{"cells.xls", "Data.xla"},
                                        std::pair{"cells.xlsx", "Data.xlam"}, std::pair{"cells.ods", "noext"},
                                        std::pair{"cells.xlsb", "Data.Xlsb"}}) {
        Result<ImportTable> table = read_table_file(copy_fixture(fixture, name), 0);
        ASSERT_TRUE(table) << name << ": " << table.error();
        EXPECT_EQ(table->sheets.size(), 3u) << name;
    }
    // An empty chosen sheet ends in the empty-table message.
    Result<ImportTable> empty = read_table_file(FIXTURES / "cells.xlsx", 2);
    // A sheet without rows is a successful read with an empty table, not an error. The message
    // about it comes from start_table_import.
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->rows.empty());
}

TEST_F(TableImport, WorkbookOpensOnItsFirstSheetWithRows) {
    // This sheet does have a row, but its single cell holds no value, and the reader is expected
    // to return no rows for it.
    const std::string empty = "<table:table table:name=\"Leer\"><table:table-row><table:table-cell/></table:table-row>"
                              "</table:table>";
    const auto sheet = [](const char* name, const char* text) {
        return std::string("<table:table table:name=\"") + name +
               "\"><table:table-row><table:table-cell office:value-type=\"string\"><text:p>" + text +
               "</text:p></table:table-cell></table:table-row></table:table>";
    };
    const auto path = write("Book.ods", make_ods(empty + sheet("Two", "second") + sheet("Three", "third")));
    start_table_import(app, TableFile{path});
    ASSERT_TRUE(app.import_dialog) << app.error.value_or("");
    EXPECT_EQ(app.import_dialog->table.sheets, (std::vector<std::string>{"Leer", "Two", "Three"}));
    // The index counts in the full list of names, so skipping Leer gives 1, not 0. The skipped
    // sheet stays in the list and can still be chosen.
    EXPECT_EQ(app.import_dialog->table.sheet, 1u);
    EXPECT_EQ(app.import_dialog->table.rows, (TableRows{{"second"}}));
    EXPECT_EQ(app.import_dialog->preview.nodes.size(), 1u);
    // The dialog still reads the sheet it is asked for, empty or not.
    Result<ImportTable> first = read_table_file(path, 0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->sheet, 0u);
    EXPECT_TRUE(first->rows.empty());
    // Only sheets without rows: the empty-table message, no dialog.
    app.import_dialog.reset();
    // The dialog had to be cleared first: a failed import leaves an open one in place, so the
    // check below would find the one from Book.ods.
    start_table_import(app, TableFile{write("Empty.ods", make_ods(empty + empty))});
    EXPECT_FALSE(app.import_dialog);
    EXPECT_EQ(app.error, "The table is empty.");
}

TEST_F(TableImport, TextTablesBeyondTheSizeLimitAreRefusedUnread) {
    start_table_import(app, ClipboardTable{"keep\nme"});
    const ImportTable before = app.import_dialog->table;
    // Sparse: refused by its size, before anything is read.
    const auto path = dir / "Huge.csv";
    // resize_file needs an existing file, and this temporary stream creates it and closes it
    // before the next line. The new length is one byte past the limit, the smallest size that must
    // be refused.
    std::ofstream(path).put('a');
    std::filesystem::resize_file(path, MAX_TABLE_BYTES + 1);
    start_table_import(app, TableFile{path});
    EXPECT_EQ(app.error, "The table could not be read:\nThe table is larger than 256 MB.");
    UI_LANG = 0;
    start_table_import(app, TableFile{path});
    EXPECT_EQ(app.error, "Die Tabelle konnte nicht gelesen werden:\nDie Tabelle ist größer als 256 MB.");
    EXPECT_EQ(app.import_dialog->table, before);
    EXPECT_EQ(app.doc.nodes.size(), 0u);
}

TEST_F(TableImport, WindowsCsvKeepsItsTypography) {
    // The byte 0xFC followed by 0xDF is not valid UTF-8, so the file is read as Windows-1252: 0x84
    // and 0x93 become the German quotation marks, 0x96 the en dash and 0x80 the euro sign.
    start_table_import(app, TableFile{write("Preise.csv", "Name;Preis\n\x84Gr\xFC\xDF\x93 \x96 Test;5 \x80\n")});
    ASSERT_TRUE(app.import_dialog);
    EXPECT_EQ(app.import_dialog->table.rows,
              (TableRows{{"Name", "Preis"}, {"\u201EGr\u00FC\u00DF\u201C \u2013 Test", "5 \u20AC"}}));
}

// A leading dot belongs to the name, so .hidden is its own title and .csv has no extension. The
// extension keeps its letter case, which matters for choosing the workbook kind. A byte that is
// not valid UTF-8 becomes U+FFFD in the title.
TEST(TableTitle, FileStems) {
    EXPECT_EQ(table_title("/data/Plan.final.xlsx"), "Plan.final");
    EXPECT_EQ(table_title("/data/.hidden"), ".hidden");
    EXPECT_EQ(table_title("/data/noext"), "noext");
    EXPECT_EQ(table_title(std::filesystem::path("/data/bad\xFF.csv")), "bad\xEF\xBF\xBD");
    EXPECT_EQ(table_extension("/data/.csv"), std::nullopt);
    EXPECT_EQ(table_extension("/data/a.CSV"), "CSV");
}

}  // namespace
}  // namespace corv
