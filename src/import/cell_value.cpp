/*
 * Turns typed spreadsheet cells into the plain strings that table rows are made of. cell_text
 * picks the conversion by the type the variant holds: floating-point values go through
 * number_text, day serials through date_text, which itself falls back to number_text when the day
 * is outside its range. row_cells_to_text converts a row cell by cell and keeps empty cells as
 * empty strings, so column positions survive. The interface language affects only the order and
 * separators of a date built from a serial.
 */
#include "import/cell_value.h"

#include <charconv>
#include <cmath>
#include <string_view>

#include "import/unicode_text.h"
#include "model/ui_lang.h"

namespace corv {

namespace {

struct CivilDate {
    std::int64_t year;
    unsigned month, day;
};

// Proleptic Gregorian date of a day count from 1970-01-01.
CivilDate civil_from_days(std::int64_t z) {
    // Moves day 0 to 0000-03-01. With years that start in March the leap day comes last, so month
    // lengths follow one formula. Day 19723 becomes 739191: era 5, day 8706 of the era, year 23,
    // day 306, month index 10, which is 2024-01-01.
    z += 719468;
    // Integer division truncates towards zero; the subtraction makes it round down for negative
    // counts, so that doe stays within 0 to 146096.
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const auto day = static_cast<unsigned>(doy - (153 * mp + 2) / 5 + 1);
    const auto month = static_cast<unsigned>(mp < 10 ? mp + 3 : mp - 9);
    // January and February close a March-based year, so they belong to the next calendar year.
    return {yoe + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

void append_padded(std::string& out, std::int64_t value, int width) {
    char buf[32];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    (void)ec;
    // Only pads: a value wider than `width`, such as a five-digit year, is written in full.
    for (int k = static_cast<int>(end - buf); k < width; ++k) out += '0';
    out.append(buf, end);
}

constexpr std::int64_t DAY0_FROM_EPOCH = -25569;  // 1899-12-30
// Days 1 .. 3,000,000 cover the years up to about 10100; beyond that a serial
// is not a date anyone wrote.
constexpr double LARGEST_DAY = 3.0e6;

}  // namespace

std::string number_text(double x) {
    char buf[32];
    // Below 1e15 a whole double fits std::int64_t exactly, so the cast is defined and loses
    // nothing. Negative zero comes out as "0".
    if (std::isfinite(x) && std::fabs(x) < 1e15 && x == std::trunc(x)) {
        const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, static_cast<std::int64_t>(x));
        (void)ec;
        return std::string(buf, end);
    }
    // The shortest digits that read back exactly; fixed notation would write
    // out the binary value of a large number (1e23 as 99999999999999991611392).
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific);
    if (ec != std::errc()) return {};
    const std::string_view text(buf, static_cast<std::size_t>(end - buf));
    const std::size_t e = text.find('e');
    if (e == std::string_view::npos) return std::string(text);  // inf, nan
    int exponent = 0;
    // std::from_chars accepts no leading plus sign, so the comparison adds one to step over it.
    std::from_chars(text.data() + e + 1 + (text[e + 1] == '+'), text.data() + text.size(), exponent);
    const bool negative = text[0] == '-';
    std::string digits;
    for (const char c : text.substr(negative, e - negative))
        if (c != '.') digits += c;
    // The point stands after `point` digits; it may lie before or beyond them.
    const long point = static_cast<long>(exponent) + 1;
    const long count = static_cast<long>(digits.size());
    std::string out = negative ? "-" : "";
    // 0.00125 arrives as 1.25e-03: digits "125", point -2, hence two zeros after "0.". 1234.5 has
    // digits "12345" and point 4 and takes the last branch.
    if (point <= 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-point), '0');
        out += digits;
    } else if (point >= count) {
        out += digits;
        out.append(static_cast<std::size_t>(point - count), '0');
    } else {
        out.append(digits, 0, static_cast<std::size_t>(point));
        out += '.';
        out.append(digits, static_cast<std::size_t>(point));
    }
    return out;
}

std::string date_text(double serial) {
    const double day = std::floor(serial);
    // The lower bound is serial -693593, which is 0001-01-01. NaN passes both comparisons as
    // false, so the finiteness test must stay ahead of the integer cast.
    if (!std::isfinite(day) || day < -DAY0_FROM_EPOCH - 719162 || day > LARGEST_DAY) return number_text(serial);
    const CivilDate date = civil_from_days(static_cast<std::int64_t>(day) + DAY0_FROM_EPOCH);
    std::string out;
    if (ui_english()) {
        append_padded(out, date.year, 4);
        out += '-';
        append_padded(out, date.month, 2);
        out += '-';
        append_padded(out, date.day, 2);
    } else {
        append_padded(out, date.day, 2);
        out += '.';
        append_padded(out, date.month, 2);
        out += '.';
        append_padded(out, date.year, 4);
    }
    return out;
}

std::string cell_text(const CellValue& cell) {
    struct Visitor {
        std::string operator()(const EmptyCell&) const { return {}; }
        std::string operator()(const ErrorCell&) const { return {}; }
        std::string operator()(std::int64_t v) const {
            char buf[24];
            const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
            (void)ec;
            return std::string(buf, end);
        }
        std::string operator()(double v) const { return number_text(v); }
        std::string operator()(const std::string& v) const { return std::string(trim_white_space(v)); }
        std::string operator()(bool v) const { return v ? "true" : "false"; }
        std::string operator()(const DateSerial& v) const { return date_text(v.days); }
        // Keeps the date part, "2024-01-31" of "2024-01-31T08:00". Without a 'T' find returns npos
        // and the whole text stays.
        std::string operator()(const IsoDateTime& v) const { return v.text.substr(0, v.text.find('T')); }
        std::string operator()(const IsoDuration& v) const { return v.text; }
    };
    return std::visit(Visitor{}, cell);
}

std::vector<std::string> row_cells_to_text(const std::vector<CellValue>& row) {
    std::vector<std::string> out;
    out.reserve(row.size());
    for (const CellValue& cell : row) out.push_back(cell_text(cell));
    return out;
}

}  // namespace corv
