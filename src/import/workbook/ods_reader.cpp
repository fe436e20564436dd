#include "import/workbook/ods_reader.h"

#include <charconv>

#include "import/cell_value.h"
#include "import/workbook/cfb_probe.h"
#include "import/workbook/sheet_cells.h"
#include "import/workbook/xml_scanner.h"

namespace corv {

namespace {

const std::string PREFIX(ODS_PREFIX);
using Token = XmlScanner::Token;

// Hostile repeat counts and space runs are cut to what a sheet can hold.
constexpr std::uint64_t MAX_SPACE_RUN = 1024;
constexpr std::size_t MAX_CELL_TEXT = 1u << 20;

Error broken() { return Error{PREFIX + "the content is not well-formed XML"}; }

std::uint64_t repeat_count(const XmlScanner& xml, std::string_view local, std::uint64_t cap) {
    const std::string_view* v = xml.attribute(local);
    if (!v) return 1;
    std::uint64_t n = 0;
    const auto [end, ec] = std::from_chars(v->data(), v->data() + v->size(), n);
    if (ec == std::errc::result_out_of_range) return cap;
    if (ec != std::errc() || n == 0) return 1;
    return std::min(n, cap);
}

// The text of a paragraph's contents, up to its End.
Result<void> read_paragraph(XmlScanner& xml, std::string& out) {
    std::size_t depth = 1;
    while (depth > 0) {
        const Token t = xml.next();
        if (t == Token::Start) {
            const std::string_view name = xml.name();
            if (name == "annotation" || name == "note") {
                if (xml.skip_element() != Token::End) return broken();
                continue;
            }
            ++depth;
            if (name == "s") {
                const std::uint64_t n = repeat_count(xml, "c", MAX_SPACE_RUN);
                if (out.size() < MAX_CELL_TEXT) out.append(n, ' ');
            } else if (name == "tab") {
                out += '\t';
            } else if (name == "line-break") {
                out += '\n';
            }
        } else if (t == Token::End) {
            --depth;
        } else if (t == Token::Text) {
            if (out.size() < MAX_CELL_TEXT) xml.append_text(out);
        } else {
            return broken();
        }
    }
    return {};
}

struct CellStart {
    std::string value_type;
    bool error = false;
    std::optional<std::string> value, date, time, boolean, string_value;
};

CellStart cell_start(const XmlScanner& xml) {
    CellStart c;
    for (const auto& a : xml.attributes()) {
        const std::string_view local = local_name(a.name);
        if (local == "value-type") {
            if (a.value == "error") c.error = true;
            else if (c.value_type.empty()) c.value_type = a.value;
        } else if (local == "value") c.value = xml_decoded(a.value);
        else if (local == "date-value") c.date = xml_decoded(a.value);
        else if (local == "time-value") c.time = xml_decoded(a.value);
        else if (local == "boolean-value") c.boolean = xml_decoded(a.value);
        else if (local == "string-value") c.string_value = xml_decoded(a.value);
    }
    return c;
}

CellValue cell_value(const CellStart& c, std::string text) {
    if (c.error) return ErrorCell{};
    const std::string_view type = c.value_type;
    if (type == "float" || type == "percentage" || type == "currency") {
        double v = 0;
        if (!c.value) return EmptyCell{};
        const auto [end, ec] = std::from_chars(c.value->data(), c.value->data() + c.value->size(), v);
        if (ec != std::errc()) return EmptyCell{};
        return v;
    }
    if (type == "date") return c.date ? CellValue{IsoDateTime{*c.date}} : CellValue{EmptyCell{}};
    if (type == "time") return c.time ? CellValue{IsoDuration{*c.time}} : CellValue{EmptyCell{}};
    if (type == "boolean") return c.boolean ? CellValue{*c.boolean == "true" || *c.boolean == "1"} : CellValue{EmptyCell{}};
    if (type == "string") return c.string_value ? *c.string_value : text;
    // A cell without a type holds what its paragraphs show, as spreadsheet
    // programs read it.
    if (type.empty()) return text;
    return EmptyCell{};
}

// The cells of one row, then added once per repetition of the row.
struct RowCell {
    std::uint64_t column;
    std::string text;
};

Result<void> read_table(XmlScanner& xml, SheetCells& cells) {
    std::uint64_t row = 0;
    std::size_t depth = 1;
    while (depth > 0) {
        Token t = xml.next();
        if (t == Token::End) {
            --depth;
            continue;
        }
        if (t == Token::Done || t == Token::Broken) return broken();
        if (t != Token::Start) continue;
        const std::string_view name = xml.name();
        if (name == "table" || name == "annotation") {
            // A table inside a table, or a note: not part of the sheet's grid.
            if (xml.skip_element() != Token::End) return broken();
            continue;
        }
        if (name != "table-row") {
            ++depth;
            continue;
        }
        const std::uint64_t rows_repeated = repeat_count(xml, "number-rows-repeated", MAX_SHEET_ROWS + 1);
        std::vector<RowCell> row_cells;
        std::uint64_t column = 0;
        std::size_t row_depth = 1;
        while (row_depth > 0) {
            t = xml.next();
            if (t == Token::End) {
                --row_depth;
                continue;
            }
            if (t == Token::Done || t == Token::Broken) return broken();
            if (t != Token::Start) continue;
            const std::string_view cell_name = xml.name();
            if (cell_name != "table-cell" && cell_name != "covered-table-cell") {
                if (xml.skip_element() != Token::End) return broken();
                continue;
            }
            const std::uint64_t repeated = repeat_count(xml, "number-columns-repeated", MAX_SHEET_COLUMNS + 1);
            const CellStart start = cell_start(xml);
            std::string text;
            bool first_paragraph = true;
            std::size_t cell_depth = 1;
            while (cell_depth > 0) {
                t = xml.next();
                if (t == Token::End) {
                    --cell_depth;
                } else if (t == Token::Start) {
                    const std::string_view child = xml.name();
                    if (child == "p" || child == "h") {
                        if (!first_paragraph && text.size() < MAX_CELL_TEXT) text += '\n';
                        first_paragraph = false;
                        if (Result<void> r = read_paragraph(xml, text); !r) return r;
                    } else if (xml.skip_element() != Token::End) {
                        return broken();
                    }
                } else if (t == Token::Done || t == Token::Broken) {
                    return broken();
                }
            }
            std::string cell = cell_text(cell_value(start, std::move(text)));
            if (!cell.empty()) {
                if (column + repeated > MAX_SHEET_COLUMNS)
                    return Error{PREFIX + "a cell lies beyond column " + std::to_string(MAX_SHEET_COLUMNS)};
                for (std::uint64_t k = 0; k + 1 < repeated; ++k) row_cells.push_back({column + k, cell});
                row_cells.push_back({column + repeated - 1, std::move(cell)});
            }
            column += repeated;
        }
        if (!row_cells.empty()) {
            if (row + rows_repeated > MAX_SHEET_ROWS)
                return Error{PREFIX + "a cell lies beyond row " + std::to_string(MAX_SHEET_ROWS)};
            for (std::uint64_t r = 0; r < rows_repeated; ++r) {
                for (const RowCell& c : row_cells)
                    if (Result<void> added = cells.add(row + r, c.column, c.text); !added) return added;
            }
        }
        row = std::min(row + rows_repeated, MAX_SHEET_ROWS + 1);
    }
    return {};
}

// Moves the scanner to the Start of the table with this index; false when absent.
Result<bool> seek_table(XmlScanner& xml, std::size_t index, std::vector<std::string>* names) {
    std::size_t seen = 0;
    for (;;) {
        const Token t = xml.next();
        if (t == Token::Done) return false;
        if (t == Token::Broken) return broken();
        if (t != Token::Start || xml.name() != "table") continue;
        if (names) {
            const std::string_view* name = xml.attribute("name");
            names->push_back(name ? xml_decoded(*name) : std::string());
            if (xml.skip_element() != Token::End) return broken();
            continue;
        }
        if (seen++ == index) return true;
        if (xml.skip_element() != Token::End) return broken();
    }
}

}  // namespace

Result<OdsBook> open_ods(std::string_view bytes) {
    if (is_compound_file(bytes))
        return Error{PREFIX + (compound_file_is_encrypted(bytes) ? "the spreadsheet is encrypted"
                                                                 : "the file is not an OpenDocument spreadsheet")};
    Result<ZipArchive> zip = ZipArchive::open(bytes, PREFIX);
    if (!zip) return Error{zip.error()};
    if (zip->has("META-INF/manifest.xml")) {
        Result<std::string> manifest = zip->read("META-INF/manifest.xml");
        if (manifest && manifest->find("encryption-data") != std::string::npos)
            return Error{PREFIX + "the spreadsheet is encrypted; save it without a password first"};
    }
    Result<std::string> content = zip->read("content.xml");
    if (!content) return Error{content.error()};
    OdsBook book{std::move(*content), {}};
    XmlScanner xml(book.content);
    if (Result<bool> scanned = seek_table(xml, 0, &book.names); !scanned) return Error{scanned.error()};
    return book;
}

Result<TableRows> read_ods_sheet(const OdsBook& book, std::size_t index) {
    XmlScanner xml(book.content);
    Result<bool> found = seek_table(xml, index, nullptr);
    if (!found) return Error{found.error()};
    if (!*found) return Error{PREFIX + "the sheet does not exist"};
    SheetCells cells(PREFIX);
    if (Result<void> read = read_table(xml, cells); !read) return Error{read.error()};
    return cells.finish();
}

}  // namespace corv
