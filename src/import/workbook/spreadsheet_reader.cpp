/*
 * Opens workbook bytes with one of four format readers and returns the sheet names with the rows
 * of one sheet. The opened book is held as a variant, so read_workbook can ask for names and rows
 * without knowing the format. Names come first, the requested index is fitted to them, and the
 * same index then picks the sheet in the reader.
 */
#include "import/workbook/spreadsheet_reader.h"

#include <variant>

#include "import/workbook/ods_reader.h"
#include "import/workbook/xls_reader.h"
#include "import/workbook/xlsb_reader.h"
#include "import/workbook/xlsx_reader.h"
#include "model/ui_lang.h"

namespace corv {

namespace {

using Book = std::variant<XlsBook, XlsxBook, XlsbBook, OdsBook>;

Result<Book> open_book(std::string_view bytes, WorkbookKind kind) {
    // Lifts a reader's own result type into the common variant and passes its error text on.
    const auto wrap = [](auto result) -> Result<Book> {
        if (!result) return Error{result.error()};
        return Book{std::move(*result)};
    };
    switch (kind) {
    case WorkbookKind::Xls: return wrap(open_xls(bytes));
    case WorkbookKind::Xlsx: return wrap(open_xlsx(bytes));
    case WorkbookKind::Xlsb: return wrap(open_xlsb(bytes));
    case WorkbookKind::Ods: return wrap(open_ods(bytes));
    }
    return Error{"Cannot detect file format"};
}

const std::vector<std::string>& names_of(const Book& book) {
    // The spelled-out return type keeps this a reference into the book; a deduced one would copy
    // the vector and leave the returned reference dangling.
    return std::visit([](const auto& b) -> const std::vector<std::string>& { return b.names; }, book);
}

Result<TableRows> read_sheet(const Book& book, std::size_t index) {
    struct Reader {
        std::size_t index;
        Result<TableRows> operator()(const XlsBook& b) const { return read_xls_sheet(b, index); }
        Result<TableRows> operator()(const XlsxBook& b) const { return read_xlsx_sheet(b, index); }
        Result<TableRows> operator()(const XlsbBook& b) const { return read_xlsb_sheet(b, index); }
        Result<TableRows> operator()(const OdsBook& b) const { return read_ods_sheet(b, index); }
    };
    return std::visit(Reader{index}, book);
}

}  // namespace

std::optional<WorkbookKind> workbook_kind_of_extension(std::string_view extension) {
    if (extension == "xls" || extension == "xla") return WorkbookKind::Xls;
    if (extension == "xlsx" || extension == "xlsm" || extension == "xlam") return WorkbookKind::Xlsx;
    if (extension == "xlsb") return WorkbookKind::Xlsb;
    if (extension == "ods") return WorkbookKind::Ods;
    return std::nullopt;
}

Result<ImportTable> read_workbook(std::string_view bytes, std::optional<WorkbookKind> kind, std::size_t sheet,
                                  SheetPick pick) {
    std::optional<Book> book;
    if (kind) {
        Result<Book> opened = open_book(bytes, *kind);
        if (!opened) return Error{opened.error()};
        book = std::move(*opened);
    } else {
        // The first kind that opens wins; the errors of the failed tries are dropped.
        for (const WorkbookKind k : {WorkbookKind::Xls, WorkbookKind::Xlsx, WorkbookKind::Xlsb, WorkbookKind::Ods}) {
            Result<Book> opened = open_book(bytes, k);
            if (opened) {
                book = std::move(*opened);
                break;
            }
        }
        if (!book) return Error{"Cannot detect file format"};
    }
    ImportTable table;
    table.sheets = names_of(*book);
    if (table.sheets.empty())
        return Error{tr("Die Datei enthält keine Tabellenblätter.", "The file contains no sheets.")};
    // With 3 sheets, a request for 7 becomes 2. The empty check above keeps size() - 1 from
    // wrapping.
    table.sheet = std::min(sheet, table.sheets.size() - 1);
    // Exact ends on the first pass. FirstWithRows, asked for sheet 1, passes it if empty and stops
    // at 2 if that has rows; when none has, table.sheet stays 1 and the rows stay empty. A read
    // error ends the search at once.
    for (std::size_t index = table.sheet; index < table.sheets.size(); ++index) {
        Result<TableRows> rows = read_sheet(*book, index);
        if (!rows) return Error{rows.error()};
        if (rows->empty() && pick == SheetPick::FirstWithRows) continue;
        table.sheet = index;
        table.rows = std::move(*rows);
        break;
    }
    return table;
}

}  // namespace corv
