/*
 * Opens an XML-based Office Open XML package as a list of sheets, then turns one chosen sheet into
 * rows of text. The workbook and style parts are loaded as pugixml trees, while shared strings and
 * sheet data are scanned token by token without building a tree. read_xlsx_sheet loads the styles
 * and strings first and passes them on in a CellContext, because cells name both by position.
 * read_sheet_data then works out where each cell stands, collects its raw text, and has cell_value
 * turn that into a typed value. Elements are matched by local name in the trees, so namespace
 * prefixes do not matter there.
 */
#include "import/workbook/xlsx_reader.h"

#include <charconv>

#include <pugixml.hpp>

#include "import/cell_value.h"
#include "import/workbook/cell_ref.h"
#include "import/workbook/number_format.h"
#include "import/workbook/ooxml_package.h"
#include "import/workbook/sheet_cells.h"
#include "import/workbook/xml_scanner.h"

namespace corv {

namespace {

const std::string PREFIX(XLSX_PREFIX);

// A missing attribute arrives here as an empty string and so counts as false.
bool xml_true(std::string_view v) { return v == "1" || v == "true" || v == "on"; }

Result<pugi::xml_document*> parse_part(const ZipArchive& zip, const std::string& name, pugi::xml_document& doc) {
    Result<std::string> xml = zip.read(name);
    if (!xml) return Error{xml.error()};
    // load_buffer copies the text, so `doc` stays valid after `xml` is gone. The result points at
    // the caller's own document.
    if (!doc.load_buffer(xml->data(), xml->size(), pugi::parse_default & ~pugi::parse_doctype))
        return Error{PREFIX + "the part " + name + " is not well-formed XML"};
    return &doc;
}

// Gives a null node when nothing matches. pugixml lets a null node be searched like any other, so
// nested calls need no checks in between.
pugi::xml_node child_local(pugi::xml_node node, std::string_view local) {
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling())
        if (local_name(c.name()) == local) return c;
    return {};
}

// A missing attribute reads as "", which the numeric callers turn into 0.
const char* attr_local(pugi::xml_node node, std::string_view local) {
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute())
        if (local_name(a.name()) == local) return a.value();
    return "";
}

// Per cell style: whether its number format shows dates.
Result<std::vector<bool>> read_date_styles(const ZipArchive& zip, const std::string& part) {
    std::vector<bool> styles;
    if (part.empty() || !zip.has(part)) return styles;
    pugi::xml_document doc;
    if (Result<pugi::xml_document*> parsed = parse_part(zip, part, doc); !parsed) return Error{parsed.error()};
    const pugi::xml_node root = doc.document_element();
    NumberFormats formats;
    // All custom formats are added before any cell style is looked at, wherever the two lists
    // stand in the part.
    for (pugi::xml_node f = child_local(child_local(root, "numFmts"), "numFmt"); f; f = f.next_sibling()) {
        if (local_name(f.name()) != "numFmt") continue;
        formats.add(static_cast<std::uint32_t>(std::strtoul(attr_local(f, "numFmtId"), nullptr, 10)),
                    attr_local(f, "formatCode"));
    }
    for (pugi::xml_node xf = child_local(child_local(root, "cellXfs"), "xf"); xf; xf = xf.next_sibling()) {
        if (local_name(xf.name()) != "xf") continue;
        const auto id = static_cast<std::uint32_t>(std::strtoul(attr_local(xf, "numFmtId"), nullptr, 10));
        // One entry per xf, in document order: a cell's style number is a position in this list.
        styles.push_back(formats.shows_date(id));
    }
    return styles;
}

// The text of a string item: its <t> elements, phonetic runs left out.
Result<void> read_string_item(XmlScanner& xml, std::string& out) {
    // The caller has already taken the item's start tag, so the count begins at 1, and the
    // function returns once the matching end tag is consumed.
    std::size_t depth = 1;
    bool in_t = false;
    for (;;) {
        const XmlScanner::Token t = xml.next();
        if (t == XmlScanner::Token::Start) {
            if (xml.name() == "rPh") {
                // skip_element also takes the end tag of the phonetic run, so depth must not be
                // raised for it.
                if (xml.skip_element() != XmlScanner::Token::End) return Error{PREFIX + "a text is not well-formed XML"};
                continue;
            }
            ++depth;
            in_t = xml.name() == "t";
        } else if (t == XmlScanner::Token::End) {
            in_t = false;
            if (--depth == 0) return {};
        } else if (t == XmlScanner::Token::Text) {
            // Text is appended, so the runs of a formatted string join up: <r><t>Net
            // </t></r><r><t>total</t></r> gives "Net total". Whitespace between the elements falls
            // outside <t> and is dropped.
            if (in_t) xml.append_text(out);
        } else {
            return Error{PREFIX + "a text is not well-formed XML"};
        }
    }
}

Result<std::vector<std::string>> read_shared_strings(const ZipArchive& zip, const std::string& part) {
    std::vector<std::string> strings;
    if (part.empty() || !zip.has(part)) return strings;
    Result<std::string> xml_text = zip.read(part);
    if (!xml_text) return Error{xml_text.error()};
    XmlScanner xml(*xml_text);
    for (;;) {
        const XmlScanner::Token t = xml.next();
        if (t == XmlScanner::Token::Done) break;
        if (t == XmlScanner::Token::Broken) return Error{PREFIX + "the shared strings are not well-formed XML"};
        if (t != XmlScanner::Token::Start || xml.name() != "si") continue;
        std::string text;
        if (Result<void> r = read_string_item(xml, text); !r) return Error{r.error()};
        // Escapes are decoded once, on the joined text. An item without text still takes its
        // place, or later indexes would point at the wrong string.
        strings.push_back(decode_ooxml_escapes(std::move(text)));
    }
    return strings;
}

// Holds references only; the string table and the styles must outlive it.
struct CellContext {
    const std::vector<std::string>& shared;
    const NumberStyles& numbers;
};

CellValue cell_value(const CellContext& ctx, std::string_view type, std::uint64_t style, std::string value,
                     bool has_value) {
    if (type == "s") {
        std::uint64_t index = 0;
        const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), index);
        // Text that is no number, or an index past the table, gives an empty cell instead of an
        // error.
        if (ec != std::errc() || index >= ctx.shared.size()) return EmptyCell{};
        // Already decoded when the table was read; a second pass could alter text that merely
        // looks like an escape.
        return ctx.shared[index];
    }
    // Stands before the has_value test, so a text cell without a value becomes an empty string,
    // not an EmptyCell.
    if (type == "inlineStr" || type == "str") return decode_ooxml_escapes(std::move(value));
    if (!has_value) return EmptyCell{};
    if (type == "b") return value == "1" || value == "true";
    if (type == "e") return ErrorCell{};
    if (type == "d") return IsoDateTime{std::move(value)};
    // Type "n" and types not named above are read as numbers. from_chars accepts neither leading
    // spaces nor a plus sign, so these are stepped over first: " +12.5" gives 12.5.
    double number = 0;
    const char* begin = value.data();
    while (begin < value.data() + value.size() && (*begin == ' ' || *begin == '+')) ++begin;
    const auto [end, ec] = std::from_chars(begin, value.data() + value.size(), number);
    // Covers text that is no number as well as one out of range, such as 1e999.
    if (ec != std::errc()) return EmptyCell{};
    return ctx.numbers.cell(style, number);
}

Result<void> read_sheet_data(std::string_view text, const CellContext& ctx, SheetCells& cells) {
    XmlScanner xml(text);
    std::uint64_t row = 0;
    // Tells the first row from later ones, so that a first row without a number becomes row 0 and
    // not row 1.
    bool any_row = false;
    std::uint64_t next_column = 0;
    const auto broken = [] { return Error{PREFIX + "the sheet is not well-formed XML"}; };
    for (;;) {
        XmlScanner::Token t = xml.next();
        if (t == XmlScanner::Token::Done) return {};
        if (t == XmlScanner::Token::Broken) return broken();
        if (t != XmlScanner::Token::Start) continue;
        const std::string_view name = xml.name();
        if (name == "row") {
            const std::string_view* r = xml.attribute("r");
            const auto number = r ? parse_row_number(*r) : std::nullopt;
            // Row numbers in the file start at 1, here at 0. A row without one follows the row
            // before: after r="5", stored as 4, comes 5.
            row = number ? *number - 1 : (any_row ? row + 1 : 0);
            any_row = true;
            next_column = 0;
            continue;
        }
        if (name != "c") continue;
        std::uint64_t column = next_column, cell_row = row;
        if (const std::string_view* r = xml.attribute("r")) {
            const ParsedRef ref = parse_cell_ref(*r);
            // Each half of the reference is used only if present. A row given here applies to this
            // cell alone and leaves `row` unchanged.
            if (ref.column) column = *ref.column;
            if (ref.row) cell_row = *ref.row;
        }
        // Type and style are taken now because the scanner moves on through the cell's children
        // before they are used.
        const std::string type(xml.attribute("t") ? *xml.attribute("t") : "n");
        std::uint64_t style = 0;
        if (const std::string_view* s = xml.attribute("s")) std::from_chars(s->data(), s->data() + s->size(), style);
        // A following cell without a reference goes right after this one, wherever this one was
        // placed.
        next_column = column + 1;
        // The cell's children: <v>, <is>, <f>.
        std::string value;
        bool has_value = false;
        std::size_t depth = 1;
        bool in_v = false;
        // Runs until the cell's own end tag. For <c><f>A1*2</f><v>6</v></c> depth goes 1, 2, 1, 2,
        // 1, 0 and value ends as "6", since the formula's text arrives while in_v is false.
        while (depth > 0) {
            t = xml.next();
            if (t == XmlScanner::Token::Start) {
                ++depth;
                if (xml.name() == "v") {
                    in_v = true;
                    has_value = true;
                } else if (xml.name() == "is") {
                    has_value = true;
                    if (Result<void> r = read_string_item(xml, value); !r) return r;
                    // read_string_item has consumed the end tag of <is>, so the level added for it
                    // is taken back here.
                    --depth;
                }
            } else if (t == XmlScanner::Token::End) {
                --depth;
                in_v = false;
            } else if (t == XmlScanner::Token::Text) {
                if (in_v) xml.append_text(value);
            } else {
                // The part ended or broke inside a cell, so the cell is not added.
                return broken();
            }
        }
        const CellValue cell = cell_value(ctx, type, style, std::move(value), has_value);
        if (Result<void> added = cells.add(cell_row, column, cell_text(cell)); !added) return added;
    }
}

}  // namespace

Result<XlsxBook> open_xlsx(std::string_view bytes) {
    Result<OpenedWorkbook> opened =
        open_workbook_package(bytes, "xl/workbook.xml", "the file is not an Office Open XML workbook", PREFIX);
    if (!opened) return Error{opened.error()};
    XlsxBook book{std::move(opened->book)};
    const std::string& workbook_part = opened->workbook_part;
    Result<Relationships> rels = read_relationships(book.zip, workbook_part, PREFIX);
    if (!rels) return Error{rels.error()};
    pugi::xml_document doc;
    if (Result<pugi::xml_document*> parsed = parse_part(book.zip, workbook_part, doc); !parsed)
        return Error{parsed.error()};
    const pugi::xml_node root = doc.document_element();
    // Well-formed XML of another kind would otherwise pass as a workbook without sheets.
    if (local_name(root.name()) != "workbook") return Error{PREFIX + "the workbook part holds no workbook"};
    book.date1904 = xml_true(attr_local(child_local(root, "workbookPr"), "date1904"));
    for (pugi::xml_node s = child_local(child_local(root, "sheets"), "sheet"); s; s = s.next_sibling()) {
        if (local_name(s.name()) != "sheet") continue;
        book.names.emplace_back(decode_ooxml_escapes(attr_local(s, "name")));
        // Matching by local name finds r:id under any prefix; sheetId is a different local name
        // and is not picked up.
        const auto rel = rels->find(attr_local(s, "id"));
        // An unmatched relationship still adds an entry, which keeps sheet_parts in step with
        // names.
        book.sheet_parts.push_back(rel != rels->end() ? rel->second.target : std::string());
    }
    find_strings_and_styles(*rels, book);
    return book;
}

Result<TableRows> read_xlsx_sheet(const XlsxBook& book, std::size_t index) {
    if (Result<void> checked = check_sheet_part(book, index, PREFIX); !checked) return Error{checked.error()};
    Result<std::vector<bool>> styles = read_date_styles(book.zip, book.styles_part);
    if (!styles) return Error{styles.error()};
    Result<std::vector<std::string>> shared = read_shared_strings(book.zip, book.shared_strings_part);
    if (!shared) return Error{shared.error()};
    Result<std::string> sheet = book.zip.read(book.sheet_parts[index]);
    if (!sheet) return Error{sheet.error()};
    SheetCells cells(PREFIX);
    const NumberStyles numbers{std::move(*styles), book.date1904};
    // ctx refers to `shared` and `numbers`, and the scan reads from `sheet`; all three are locals
    // that last until the rows are finished.
    const CellContext ctx{*shared, numbers};
    if (Result<void> read = read_sheet_data(*sheet, ctx, cells); !read) return Error{read.error()};
    return cells.finish();
}

}  // namespace corv
