/*
 * Reads binary workbooks whose parts are zip entries filled with typed records. open_xlsb walks
 * the workbook part for the date system and the sheet list, and resolves each sheet to a part name
 * through the relationships. read_xlsb_sheet then loads the styles, the shared strings and the
 * sheet's own part, and turns the cell records into rows. RecordReader cuts a part into records,
 * Fields reads the values in one, and each record loop checks afterwards whether it ended on
 * damage.
 */
#include "import/workbook/xlsb_reader.h"


#include "import/cell_value.h"
#include "import/utf16_text.h"
#include "import/workbook/number_format.h"
#include "import/workbook/ooxml_package.h"
#include "import/workbook/record_fields.h"
#include "import/workbook/rk_number.h"
#include "import/workbook/sheet_cells.h"

namespace corv {

namespace {

const std::string PREFIX(XLSB_PREFIX);

// Record types used here.
enum : std::uint32_t {
    // The values matter beyond their names: read_xlsb_sheet compares types by range, taking
    // SHORT_BLANK to SHORT_ISST as cells without a column and passing over all above SHORT_ISST
    // except CELL_RSTRING.
    ROW_HDR = 0, CELL_BLANK = 1, CELL_RK = 2, CELL_ERROR = 3, CELL_BOOL = 4, CELL_REAL = 5, CELL_ST = 6,
    CELL_ISST = 7, FMLA_STRING = 8, FMLA_NUM = 9, FMLA_BOOL = 10, FMLA_ERROR = 11,
    SHORT_BLANK = 12, SHORT_RK = 13, SHORT_ERROR = 14, SHORT_BOOL = 15, SHORT_REAL = 16, SHORT_ST = 17,
    SHORT_ISST = 18, SST_ITEM = 19, FMT = 44, XF = 47, CELL_RSTRING = 62, WB_PROP = 153, BUNDLE_SH = 156,
    BEGIN_CELL_XFS = 617, END_CELL_XFS = 618,
};

// The data is a view into the reader's bytes, not a copy, so the unpacked part must stay alive
// while records are in use.
struct Record {
    std::uint32_t type;
    std::string_view data;
};

// Record after record: type and size are little-endian base-128 numbers.
class RecordReader {
public:
    explicit RecordReader(std::string_view bytes) : bytes_(bytes) {}
    // False at the end; `broken` tells a damaged stream from its end.
    bool next(Record& out) {
        if (pos_ >= bytes_.size()) return false;
        std::uint32_t type = 0, size = 0;
        // The type must be read before the size, and both move the position, so the size is
        // compared with what is left after the header.
        if (!varint(type, 2) || !varint(size, 4) || size > bytes_.size() - pos_) {
            broken = true;
            return false;
        }
        out = {type, bytes_.substr(pos_, size)};
        pos_ += size;
        return true;
    }
    bool broken = false;

private:
    // Each byte gives 7 bits, lowest first, and a set high bit means another follows: 9C 01 is 28
    // + (1 << 7) = 156, a BUNDLE_SH. It fails if the bytes run out or the last one allowed still
    // asks for more. Four bytes give 28 bits, so the value cannot overflow.
    bool varint(std::uint32_t& value, int max_bytes) {
        value = 0;
        for (int k = 0; k < max_bytes; ++k) {
            if (pos_ >= bytes_.size()) return false;
            const auto b = static_cast<unsigned char>(bytes_[pos_++]);
            value |= static_cast<std::uint32_t>(b & 0x7F) << (7 * k);
            if (!(b & 0x80)) return true;
        }
        return false;
    }
    std::string_view bytes_;
    std::size_t pos_ = 0;
};

// The fields of one record, with the format's strings.
class Fields : public RecordFields {
public:
    using RecordFields::RecordFields;
    // A count of UTF-16 code units, then the units; 0xFFFFFFFF is "none".
    bool wide_string(std::string& out, bool nullable = false) {
        std::uint32_t count = 0;
        if (!u32(count)) return false;
        // The text is left as the caller passed it, and the position stands just after the count.
        if (nullable && count == 0xFFFFFFFF) return true;
        // Halving the bytes left avoids doubling an unchecked count, which could wrap in 32 bits:
        // 0x80000001 * 2 would become 2. The check also keeps every unit() call below within the
        // data.
        if (count > (data_.size() - pos_) / 2) return false;
        out.clear();
        Utf16ToUtf8 decoder(out);
        for (std::uint32_t i = 0; i < count; ++i) decoder.add(unit(pos_ + 2 * i));
        decoder.finish();
        pos_ += 2 * static_cast<std::size_t>(count);
        return true;
    }

private:
    char16_t unit(std::size_t at) const {
        return static_cast<char16_t>(static_cast<unsigned char>(data_[at]) |
                                     static_cast<unsigned char>(data_[at + 1]) << 8);
    }
};

// The strings keep the order of their records, since a cell names one by its position. A workbook
// without this part gives an empty list, not an error.
Result<std::vector<std::string>> read_shared_strings(const ZipArchive& zip, const std::string& part) {
    std::vector<std::string> strings;
    if (part.empty() || !zip.has(part)) return strings;
    Result<std::string> bytes = zip.read(part);
    if (!bytes) return Error{bytes.error()};
    RecordReader records(*bytes);
    Record rec;
    while (records.next(rec)) {
        if (rec.type != SST_ITEM) continue;
        Fields f(rec.data);
        std::uint8_t flags = 0;
        std::string text;
        // The flags byte is read only to get past it; whatever follows the text in the record is
        // left unread.
        if (!f.u8(flags) || !f.wide_string(text)) return Error{PREFIX + "a shared string is damaged"};
        strings.push_back(std::move(text));
    }
    if (records.broken) return Error{PREFIX + "the shared strings are damaged"};
    return strings;
}

Result<std::vector<bool>> read_date_styles(const ZipArchive& zip, const std::string& part) {
    std::vector<bool> styles;
    if (part.empty() || !zip.has(part)) return styles;
    Result<std::string> bytes = zip.read(part);
    if (!bytes) return Error{bytes.error()};
    NumberFormats formats;
    RecordReader records(*bytes);
    Record rec;
    // XF records also occur outside the cell format block, for named styles. Counting those would
    // shift the list: with 2 of them ahead, a cell's style 0 would land on the wrong entry.
    bool in_cell_xfs = false;
    while (records.next(rec)) {
        Fields f(rec.data);
        if (rec.type == FMT) {
            std::uint16_t id = 0;
            std::string code;
            if (!f.u16(id) || !f.wide_string(code)) return Error{PREFIX + "a number format is damaged"};
            formats.add(id, code);
        } else if (rec.type == BEGIN_CELL_XFS) {
            in_cell_xfs = true;
        } else if (rec.type == END_CELL_XFS) {
            in_cell_xfs = false;
        } else if (rec.type == XF && in_cell_xfs) {
            std::uint16_t parent = 0, format = 0;
            if (!f.u16(parent) || !f.u16(format)) return Error{PREFIX + "a cell style is damaged"};
            // The answer is fixed here, so it reflects the FMT records read so far; number formats
            // have to come before the cell formats in the part.
            styles.push_back(formats.shows_date(format));
        }
    }
    if (records.broken) return Error{PREFIX + "the styles are damaged"};
    return styles;
}

}  // namespace

Result<XlsbBook> open_xlsb(std::string_view bytes) {
    Result<OpenedWorkbook> opened =
        open_workbook_package(bytes, "xl/workbook.bin", "the file is not a binary Office Open XML workbook", PREFIX);
    if (!opened) return Error{opened.error()};
    XlsbBook book{std::move(opened->book)};
    // Still valid after the move above, which took only the book out of opened.
    const std::string& workbook_part = opened->workbook_part;
    // Guards the record loop below, which would misread an XML workbook part as binary records.
    if (!workbook_part.ends_with(".bin")) return Error{PREFIX + "the workbook part is not binary"};
    Result<Relationships> rels = read_relationships(book.zip, workbook_part, PREFIX);
    if (!rels) return Error{rels.error()};
    Result<std::string> data = book.zip.read(workbook_part);
    if (!data) return Error{data.error()};
    RecordReader records(*data);
    Record rec;
    while (records.next(rec)) {
        Fields f(rec.data);
        if (rec.type == WB_PROP) {
            std::uint32_t flags = 0;
            // Bit 0 selects the 1904 date system. A record too short for the flags leaves the
            // setting as it was.
            if (f.u32(flags)) book.date1904 = flags & 1;
        } else if (rec.type == BUNDLE_SH) {
            std::uint32_t state = 0, tab = 0;
            std::string rel_id, name;
            if (!f.u32(state) || !f.u32(tab) || !f.wide_string(rel_id, true) || !f.wide_string(name))
                return Error{PREFIX + "a sheet entry of the workbook is damaged"};
            const auto found = rels->find(rel_id);
            book.names.push_back(std::move(name));
            // A sheet whose relationship is not found still gets an entry, an empty one, so that
            // names and sheet_parts share one index and the other sheets can still be opened.
            book.sheet_parts.push_back(found != rels->end() ? found->second.target : std::string());
        }
    }
    if (records.broken) return Error{PREFIX + "the workbook part is damaged"};
    find_strings_and_styles(*rels, book);
    return book;
}

// Styles and shared strings are unpacked again on each call, since the book is const and keeps
// only their part names.
Result<TableRows> read_xlsb_sheet(const XlsbBook& book, std::size_t index) {
    if (Result<void> checked = check_sheet_part(book, index, PREFIX); !checked) return Error{checked.error()};
    Result<std::vector<bool>> styles = read_date_styles(book.zip, book.styles_part);
    if (!styles) return Error{styles.error()};
    Result<std::vector<std::string>> shared = read_shared_strings(book.zip, book.shared_strings_part);
    if (!shared) return Error{shared.error()};
    Result<std::string> bytes = book.zip.read(book.sheet_parts[index]);
    if (!bytes) return Error{bytes.error()};
    const NumberStyles numbers{std::move(*styles), book.date1904};
    SheetCells cells(PREFIX);
    RecordReader records(*bytes);
    Record rec;
    std::uint64_t row = 0, column = 0;
    const auto damaged = [] { return Error{PREFIX + "a cell of the sheet is damaged"}; };
    while (records.next(rec)) {
        // Cells carry no row number; they belong to the last row header read, and the column count
        // starts again with each header.
        if (rec.type == ROW_HDR) {
            std::uint32_t r = 0;
            if (!Fields(rec.data).u32(r)) return damaged();
            row = r;
            column = 0;
            continue;
        }
        if (rec.type > SHORT_ISST && rec.type != CELL_RSTRING) continue;
        if (rec.type == CELL_BLANK || rec.type == SHORT_BLANK) {
            ++column;
            continue;
        }
        Fields f(rec.data);
        const bool short_cell = rec.type >= SHORT_BLANK && rec.type <= SHORT_ISST;
        // A short cell has no column and sits one to the right of the cell before it: after a
        // CELL_RK in column 3, a SHORT_REAL goes to column 4. The full forms, formulas included,
        // give their own.
        std::uint32_t col = static_cast<std::uint32_t>(column), style_word = 0;
        if (!short_cell && !f.u32(col)) return damaged();
        if (!f.u32(style_word)) return damaged();
        // The style index is the low 24 bits; the top byte holds other flags. 0x01000005 is style
        // 5.
        const std::uint32_t style = style_word & 0xFFFFFF;
        CellValue value = EmptyCell{};
        switch (rec.type) {
        case CELL_RK: case SHORT_RK: {
            std::uint32_t rk = 0;
            if (!f.u32(rk)) return damaged();
            value = numbers.cell(style, rk_number(rk));
            break;
        }
        // A formula record holds its computed result first, so it is read like a plain number and
        // the formula behind it is ignored.
        case CELL_REAL: case SHORT_REAL: case FMLA_NUM: {
            double v = 0;
            if (!f.f64(v)) return damaged();
            value = numbers.cell(style, v);
            break;
        }
        case CELL_BOOL: case SHORT_BOOL: case FMLA_BOOL: {
            std::uint8_t b = 0;
            if (!f.u8(b)) return damaged();
            value = b != 0;
            break;
        }
        case CELL_ERROR: case SHORT_ERROR: case FMLA_ERROR: value = ErrorCell{}; break;
        case CELL_ISST: case SHORT_ISST: {
            std::uint32_t i = 0;
            if (!f.u32(i)) return damaged();
            // An index beyond the table leaves the value empty, and the cell is still added.
            if (i < shared->size()) value = (*shared)[i];
            break;
        }
        case CELL_ST: case SHORT_ST: case FMLA_STRING: {
            std::string text;
            if (!f.wide_string(text)) return damaged();
            value = std::move(text);
            break;
        }
        case CELL_RSTRING: {
            std::uint8_t flags = 0;
            std::string text;
            if (!f.u8(flags) || !f.wide_string(text)) return damaged();
            value = std::move(text);
            break;
        }
        default: break;
        }
        // Widened before adding, so that column 0xFFFFFFFF does not wrap round to 0.
        column = std::uint64_t{col} + 1;
        if (Result<void> added = cells.add(row, col, cell_text(value)); !added) return Error{added.error()};
    }
    if (records.broken) return Error{PREFIX + "the sheet is damaged"};
    return cells.finish();
}

}  // namespace corv
