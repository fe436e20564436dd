/*
 * Reads BIFF8 workbooks in two steps that share one stream of typed records. open_xls walks the
 * global records at the start of the stream and collects sheet names, offsets, shared strings and
 * date styles into an XlsBook. read_xls_sheet then jumps to a sheet's offset in the same stream
 * and turns its cell records into rows, looking up strings and styles by index in what the first
 * step gathered. RecordStream cuts the stream into records and Fields reads the values inside one.
 */
#include "import/workbook/xls_reader.h"

#include <cstring>
#include <optional>

#include "import/cell_value.h"
#include "import/utf16_text.h"
#include "import/workbook/cfb_probe.h"
#include "import/workbook/compound_file.h"
#include "import/workbook/number_format.h"
#include "import/workbook/record_fields.h"
#include "import/workbook/rk_number.h"
#include "import/workbook/sheet_cells.h"

namespace corv {

namespace {

// A std::string, because a string_view cannot be joined to a literal with + in the messages below.
const std::string PREFIX(XLS_PREFIX);

enum : std::uint16_t {
    FORMULA = 0x0006, END_OF_STREAM = 0x000A, DATEMODE = 0x0022, FILEPASS = 0x002F, CONTINUE = 0x003C,
    BOUNDSHEET = 0x0085, MULRK = 0x00BD, RSTRING = 0x00D6, XF = 0x00E0, SST = 0x00FC, LABELSST = 0x00FD,
    NUMBER = 0x0203, LABEL = 0x0204, BOOLERR = 0x0205, STRING = 0x0207, RK = 0x027E, FORMAT = 0x041E,
    BOF = 0x0809,
};

// One record with the CONTINUE records after it joined on; `breaks` are the
// offsets where a continuation begins (a string split there restarts with a
// flags byte).
struct Record {
    std::uint16_t type = 0;
    std::string data;
    std::vector<std::size_t> breaks;
};

// Each record has a 4-byte header, type then size, both little-endian. A record of 8224 bytes
// followed by a CONTINUE of 100 comes out as one of 8324 bytes with breaks {8224}. Only a view of
// the stream is kept, so the stream must outlive the reader.
class RecordStream {
public:
    RecordStream(std::string_view stream, std::size_t pos) : stream_(stream), pos_(pos) {}
    bool next(Record& rec) {
        if (pos_ + 4 > stream_.size()) return false;
        rec.type = field(pos_);
        std::size_t size = field(pos_ + 2);
        // The header check above guarantees that at least 4 bytes remain, so this subtraction
        // cannot wrap.
        if (size > stream_.size() - pos_ - 4) {
            broken = true;
            return false;
        }
        rec.data.assign(stream_.substr(pos_ + 4, size));
        rec.breaks.clear();
        pos_ += 4 + size;
        while (pos_ + 4 <= stream_.size() && field(pos_) == CONTINUE) {
            size = field(pos_ + 2);
            if (size > stream_.size() - pos_ - 4) {
                broken = true;
                return false;
            }
            // Noted before the append, while the size of the joined data is still the offset at
            // which the continuation will begin.
            rec.breaks.push_back(rec.data.size());
            rec.data.append(stream_.substr(pos_ + 4, size));
            pos_ += 4 + size;
        }
        return true;
    }
    // next() returns false both at the end and on a record longer than the stream, so callers look
    // at this after their loop to tell the two apart.
    bool broken = false;

private:
    std::uint16_t field(std::size_t at) const {
        // The bytes 09 08 give 0x0809, a BOF. Without the unsigned casts a byte of 0x80 or more
        // could be sign-extended and overwrite the other half.
        return static_cast<std::uint16_t>(static_cast<unsigned char>(stream_[at]) |
                                          static_cast<unsigned char>(stream_[at + 1]) << 8);
    }
    std::string_view stream_;
    std::size_t pos_;
};

// The fields of one record, with the format's strings, which may run on
// over a continuation.
class Fields : public RecordFields {
public:
    explicit Fields(const Record& rec) : RecordFields(rec.data), breaks_(rec.breaks) {}

    // An XLUnicodeString body: `count` characters, one or two bytes each; at
    // a continuation the width is given again.
    bool chars(std::size_t count, bool wide, std::string& out) {
        // One decoder serves the whole string, so code units on both sides of a break pass through
        // it in sequence.
        Utf16ToUtf8 decoder(out);
        while (count > 0) {
            // The segment ends at the next break after the position, or at the end of the data.
            // For 10 wide characters at offset 12 with a break at 20, 4 are read, the flags byte
            // at 20 is taken, and the other 6 follow from 21 in the width it gives.
            std::size_t end = data_.size();
            for (const std::size_t b : breaks_)
                if (b > pos_) {
                    end = b;
                    break;
                }
            if (pos_ == end) return false;
            const std::size_t width = wide ? 2 : 1;
            const std::size_t n = std::min(count, (end - pos_) / width);
            for (std::size_t i = 0; i < n; ++i) {
                char16_t u = static_cast<unsigned char>(data_[pos_ + i * width]);
                // A narrow character is just the low byte of its UTF-16 unit; the high byte stays
                // zero.
                if (wide) u |= static_cast<char16_t>(static_cast<unsigned char>(data_[pos_ + i * width + 1]) << 8);
                decoder.add(u);
            }
            pos_ += n * width;
            count -= n;
            if (count == 0) break;
            // This also stops the loop when a single byte is left for a wide character: n is then
            // 0 and nothing would advance.
            if (pos_ != end) return false;  // half a character before the break
            std::uint8_t flags = 0;
            if (!u8(flags)) return false;
            wide = flags & 1;
        }
        decoder.finish();
        return true;
    }
    // XLUnicodeString (count of 16 bits) or ShortXLUnicodeString (8 bits).
    bool unicode_string(std::string& out, bool short_count = false) {
        std::uint16_t count = 0;
        std::uint8_t count8 = 0, flags = 0;
        if (short_count) {
            if (!u8(count8)) return false;
            count = count8;
        } else if (!u16(count)) {
            return false;
        }
        if (!u8(flags)) return false;
        return chars(count, flags & 1, out);
    }
    // XLUnicodeRichExtendedString of the shared-string table.
    bool rich_string(std::string& out) {
        // The sizes of the formatting runs and the extra block stand before the characters, but
        // their data stands after them. Both must be skipped, or the next string of the table
        // would start in the wrong place; 2 runs, for instance, take 8 bytes.
        std::uint16_t count = 0;
        std::uint8_t flags = 0;
        if (!u16(count) || !u8(flags)) return false;
        std::uint16_t runs = 0;
        std::uint32_t ext = 0;
        if ((flags & 0x08) && !u16(runs)) return false;
        if ((flags & 0x04) && !u32(ext)) return false;
        if (!chars(count, flags & 1, out)) return false;
        return skip(std::size_t{runs} * 4) && skip(ext);
    }

private:
    // Refers to the record's own list, so a Fields is good only until next() refills that record.
    const std::vector<std::size_t>& breaks_;
};

Error damaged(const char* what) { return Error{PREFIX + "the " + what + " record is damaged"}; }

// A BOF record of BIFF8 (Excel 97 and later).
bool biff8_bof(const Record& rec) {
    if (rec.type != BOF) return false;
    Fields f(rec);
    std::uint16_t version = 0;
    return f.u16(version) && version == 0x0600;
}

}  // namespace

Result<XlsBook> open_xls(std::string_view bytes) {
    if (!is_compound_file(bytes)) return Error{PREFIX + "the file is not a legacy Excel workbook"};
    if (compound_file_is_encrypted(bytes))
        return Error{PREFIX + "the workbook is encrypted; save it without a password first"};
    Result<std::string> stream = read_compound_stream(bytes, "Workbook", PREFIX);
    // Older workbooks name their stream "Book". It is opened only to choose the clearer message;
    // if it is absent too, the error about "Workbook" is returned.
    if (!stream) {
        Result<std::string> old = read_compound_stream(bytes, "Book", PREFIX);
        if (old) return Error{PREFIX + "workbooks older than Excel 97 cannot be read"};
        return Error{stream.error()};
    }
    XlsBook book;
    // Moved into the book before reading starts, because RecordStream views this string and
    // read_xls_sheet later applies the sheet offsets to it.
    book.stream = std::move(*stream);
    RecordStream records(book.stream, 0);
    Record rec;
    if (!records.next(rec) || !biff8_bof(rec)) return Error{PREFIX + "workbooks older than Excel 97 cannot be read"};
    NumberFormats formats;
    std::vector<std::uint16_t> xf_formats;
    // The first END_OF_STREAM closes the global records. The sheets lie further on in the same
    // stream and are reached by offset, not by reading on.
    while (records.next(rec) && rec.type != END_OF_STREAM) {
        Fields f(rec);
        switch (rec.type) {
        // What follows this record is encrypted, so reading cannot go on.
        case FILEPASS: return Error{PREFIX + "the workbook is encrypted; save it without a password first"};
        case DATEMODE: {
            std::uint16_t mode = 0;
            if (!f.u16(mode)) return damaged("date system");
            book.numbers.date1904 = mode == 1;
            break;
        }
        case BOUNDSHEET: {
            std::uint32_t offset = 0;
            std::uint8_t state = 0, type = 0;
            std::string name;
            // The state is read only to reach the fields after it, so hidden sheets are listed
            // like the others.
            if (!f.u32(offset) || !f.u8(state) || !f.u8(type) || !f.unicode_string(name, true))
                return damaged("sheet");
            // Charts and macro modules hold no cells; they are not listed.
            if (type != 0) break;
            // Names and offsets grow together: a sheet's position in the name list is also its
            // index in sheet_offsets.
            book.names.push_back(std::move(name));
            book.sheet_offsets.push_back(offset);
            break;
        }
        case SST: {
            std::uint32_t total = 0, unique = 0;
            if (!f.u32(total) || !f.u32(unique)) return damaged("shared string");
            // The count comes from the file: grow with the strings actually read.
            for (std::uint32_t i = 0; i < unique && f.left() > 0; ++i) {
                std::string text;
                if (!f.rich_string(text)) return damaged("shared string");
                book.shared.push_back(std::move(text));
            }
            break;
        }
        case FORMAT: {
            std::uint16_t id = 0;
            std::string code;
            if (!f.u16(id) || !f.unicode_string(code)) return damaged("number format");
            formats.add(id, code);
            break;
        }
        case XF: {
            std::uint16_t font = 0, format = 0;
            if (!f.u16(font) || !f.u16(format)) return damaged("cell format");
            xf_formats.push_back(format);
            break;
        }
        default: break;
        }
    }
    if (records.broken) return Error{PREFIX + "the workbook stream is damaged"};
    // Done after the loop so that every FORMAT record is known, whatever its order among the XF
    // records. Entry i belongs to the i-th XF, which is the number a cell carries.
    for (const std::uint16_t format : xf_formats) book.numbers.date_styles.push_back(formats.shows_date(format));
    return book;
}

Result<TableRows> read_xls_sheet(const XlsBook& book, std::size_t index) {
    if (index >= book.sheet_offsets.size()) return Error{PREFIX + "the sheet does not exist"};
    const std::uint32_t offset = book.sheet_offsets[index];
    if (offset >= book.stream.size()) return Error{PREFIX + "the sheet lies outside the workbook stream"};
    RecordStream records(book.stream, offset);
    Record rec;
    if (!records.next(rec) || !biff8_bof(rec)) return Error{PREFIX + "the sheet does not start where it should"};
    SheetCells cells(PREFIX);
    // A formula whose result is text has it in the STRING record that follows.
    std::optional<std::pair<std::uint16_t, std::uint16_t>> string_result;
    while (records.next(rec) && rec.type != END_OF_STREAM) {
        Fields f(rec);
        std::uint16_t row = 0, col = 0, xf = 0;
        // Reads the three fields that open a single-cell record, in file order; each read moves
        // the position on to the next field.
        const auto cell_header = [&] { return f.u16(row) && f.u16(col) && f.u16(xf); };
        const auto put = [&](std::uint16_t r, std::uint16_t c, const CellValue& value) {
            return cells.add(r, c, cell_text(value));
        };
        // Starts as success, so records that add no cell pass the check after the switch.
        Result<void> added;
        switch (rec.type) {
        case NUMBER: {
            double v = 0;
            if (!cell_header() || !f.f64(v)) return damaged("number");
            added = put(row, col, book.numbers.cell(xf, v));
            break;
        }
        case RK: {
            std::uint32_t rk = 0;
            if (!cell_header() || !f.u32(rk)) return damaged("number");
            added = put(row, col, book.numbers.cell(xf, rk_number(rk)));
            break;
        }
        case MULRK: {
            if (!f.u16(row) || !f.u16(col)) return damaged("number");
            // Pairs of format and number, then the last column.
            for (std::uint16_t c = col; f.left() >= 8 && added; ++c) {
                std::uint32_t rk = 0;
                if (!f.u16(xf) || !f.u32(rk)) return damaged("number");
                added = put(row, c, book.numbers.cell(xf, rk_number(rk)));
            }
            break;
        }
        case LABELSST: {
            std::uint32_t i = 0;
            if (!cell_header() || !f.u32(i)) return damaged("text");
            // An index beyond the table leaves the cell out and does not fail the sheet.
            if (i < book.shared.size()) added = put(row, col, book.shared[i]);
            break;
        }
        case LABEL:
        // Formatting runs after the text may stay unread, since the next record is found by this
        // one's size.
        case RSTRING: {
            std::string text;
            if (!cell_header() || !f.unicode_string(text)) return damaged("text");
            added = put(row, col, std::move(text));
            break;
        }
        case BOOLERR: {
            std::uint8_t value = 0, is_error = 0;
            if (!cell_header() || !f.u8(value) || !f.u8(is_error)) return damaged("boolean");
            // The second byte says whether the first is an error code or a truth value; the code
            // itself is not kept.
            added = is_error ? put(row, col, ErrorCell{}) : put(row, col, value != 0);
            break;
        }
        case FORMULA: {
            unsigned char result[8];
            if (!cell_header() || f.left() < 8) return damaged("formula");
            for (unsigned char& b : result) {
                std::uint8_t v = 0;
                // The length check above ensures that these eight reads succeed, so their result
                // is not tested.
                f.u8(v);
                b = v;
            }
            // Two 0xFF bytes at the top mark a result that is not a number; as a double they would
            // be a NaN. Byte 0 then gives the kind: 0 is text that follows in a STRING record, 1 a
            // boolean held in byte 2. A result of 1.0 ends in F0 3F and takes the other branch.
            if (result[6] == 0xFF && result[7] == 0xFF) {
                if (result[0] == 0) string_result.emplace(row, col);
                else if (result[0] == 1) added = put(row, col, result[2] != 0);
            } else {
                double v = 0;
                std::memcpy(&v, result, 8);
                added = put(row, col, book.numbers.cell(xf, v));
            }
            break;
        }
        case STRING: {
            std::string text;
            if (!f.unicode_string(text)) return damaged("formula text");
            // The record carries no position, so the one remembered from the formula is used and
            // then cleared. A STRING with no formula waiting is read and dropped.
            if (string_result) added = put(string_result->first, string_result->second, std::move(text));
            string_result.reset();
            break;
        }
        default: break;
        }
        if (!added) return Error{added.error()};
    }
    if (records.broken) return Error{PREFIX + "the sheet's records are damaged"};
    return cells.finish();
}

}  // namespace corv
