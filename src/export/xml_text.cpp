/*
 * Appends text and numbers to a caller's string in the form XML output needs. The escaper walks
 * the text once and copies unchanged stretches in one piece, breaking off only where a byte or
 * character must be replaced. The number writers format into a stack buffer with std::to_chars,
 * which ignores the locale, so the decimal separator is a point everywhere.
 */
#include "export/xml_text.h"

#include <charconv>

#include "model/utf8.h"

namespace corv {

namespace {

constexpr std::string_view REPLACEMENT = "\xEF\xBF\xBD";

bool xml_forbidden(char32_t c) {
    if (c < 0x20) return c != '\t' && c != '\n' && c != '\r';
    return c == 0xFFFE || c == 0xFFFF;
}

}  // namespace

void append_xml_escaped(std::string& out, std::string_view text) {
    std::size_t run = 0;  // start of the bytes not yet copied
    std::size_t pos = 0;
    // Copies the bytes from run up to end but leaves run alone; a caller that replaces something
    // must then set run past it.
    const auto flush = [&](std::size_t end) { out.append(text.substr(run, end - run)); };
    while (pos < text.size()) {
        const unsigned char b = static_cast<unsigned char>(text[pos]);
        if (b >= 0x20 && b < 0x80) {
            const char* entity = nullptr;
            switch (b) {
                case '&': entity = "&amp;"; break;
                case '<': entity = "&lt;"; break;
                case '>': entity = "&gt;"; break;
                case '"': entity = "&quot;"; break;
                default: break;
            }
            if (entity) {
                flush(pos);
                out += entity;
                run = pos + 1;
            }
            ++pos;
            continue;
        }
        const Utf8Char c = decode_utf8(text, pos);
        // A genuine U+FFFD in the text decodes to the same value as a decoding error, so its three
        // bytes are compared to leave it in the run.
        const bool malformed = c.value == REPLACEMENT_CHARACTER && text.substr(pos, 3) != REPLACEMENT;
        if (malformed || xml_forbidden(c.value)) {
            flush(pos);
            out += REPLACEMENT;
            run = pos + c.size;
        }
        pos += c.size;
    }
    flush(text.size());
}

std::string xml_escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    append_xml_escaped(out, text);
    return out;
}

void append_fixed(std::string& out, float value, int decimals) {
    // The largest float has 39 digits before the point, so with sign and point 96 bytes hold up to
    // 55 decimals.
    char buf[96];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    out.append(buf, r.ptr);
}

void append_shortest(std::string& out, double value) {
    char buf[400];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    out.append(buf, r.ptr);
}

// Its own overload, because widened to double 0.1f would come out as 0.10000000149011612.
void append_shortest(std::string& out, float value) {
    char buf[96];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    out.append(buf, r.ptr);
}

void append_unsigned(std::string& out, unsigned long long value) {
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, r.ptr);
}

void append_hex_colour(std::string& out, unsigned char r, unsigned char g, unsigned char b) {
    static constexpr char DIGITS[] = "0123456789abcdef";
    const char text[7] = {'#', DIGITS[r >> 4], DIGITS[r & 15], DIGITS[g >> 4],
                          DIGITS[g & 15],      DIGITS[b >> 4], DIGITS[b & 15]};
    out.append(text, 7);
}

// Empty text counts as blank. The zero-width space U+200B does not, as it is outside the ranges
// below.
bool is_blank(std::string_view text) {
    for (std::size_t pos = 0; pos < text.size();) {
        const Utf8Char c = decode_utf8(text, pos);
        pos += c.size;
        const char32_t v = c.value;
        const bool space = (v >= 0x09 && v <= 0x0D) || v == 0x20 || v == 0x85 || v == 0xA0 ||
                           v == 0x1680 || (v >= 0x2000 && v <= 0x200A) || v == 0x2028 ||
                           v == 0x2029 || v == 0x202F || v == 0x205F || v == 0x3000;
        if (!space) return false;
    }
    return true;
}

}  // namespace corv
