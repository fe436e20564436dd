/*
 * Converts the raw bytes of a text table to UTF-8 by trying encodings in a fixed order. A UTF-16
 * byte-order mark decides first, then the whole input is checked as UTF-8, and only when that
 * fails is each byte mapped through Windows-1252. The last step accepts every byte, so decoding
 * has no failure result.
 */
#include "import/text_decode.h"

#include <cstdint>
#include <cstring>

#include "import/utf16_text.h"
#include "model/utf8.h"
#include "model/utf8_valid.h"

namespace corv {

namespace {

bool valid_utf8(std::string_view text) {
    std::size_t pos = 0;
    const std::size_t n = text.size();
    while (pos < n) {
        // Runs of ASCII eight bytes at a time.
        if (pos + 8 <= n) {
            std::uint64_t word;
            std::memcpy(&word, text.data() + pos, 8);
            // A set top bit in any of the eight bytes means non-ASCII. The mask is the same in
            // every byte, so byte order does not matter, and memcpy avoids an unaligned read.
            if ((word & 0x8080808080808080ull) == 0) {
                pos += 8;
                continue;
            }
        }
        if (static_cast<unsigned char>(text[pos]) < 0x80) {
            ++pos;
            continue;
        }
        const std::size_t len = utf8_valid_length(text, pos);
        if (len == 0) return false;
        pos += len;
    }
    return true;
}

std::string from_utf16(std::string_view bytes, bool big_endian) {
    std::string out;
    out.reserve(bytes.size());
    Utf16ToUtf8 decoder(out);
    std::size_t i = 2;  // past the byte-order mark
    // Stops before an incomplete pair, leaving `i` on a leftover byte if there is one. The bytes
    // 41 00 give 0x0041 in little-endian order.
    for (; i + 1 < bytes.size(); i += 2) {
        const auto a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
        decoder.add(static_cast<char16_t>(big_endian ? (a << 8 | b) : (b << 8 | a)));
    }
    decoder.finish();
    if (i < bytes.size()) append_utf8(out, REPLACEMENT_CHARACTER);  // an odd byte at the end
    return out;
}

// What Windows puts at 0x80 to 0x9F; the five bytes it leaves unassigned keep
// their ISO 8859-1 reading.
constexpr char16_t WINDOWS_1252_HIGH[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char32_t windows_1252(unsigned char byte) {
    // Outside 0x80 to 0x9F the byte value is already the code point.
    return byte >= 0x80 && byte <= 0x9F ? WINDOWS_1252_HIGH[byte - 0x80] : byte;
}

}  // namespace

std::string decode_table_bytes(std::string_view bytes) {
    if (bytes.size() >= 2) {
        const auto a = static_cast<unsigned char>(bytes[0]), b = static_cast<unsigned char>(bytes[1]);
        // Neither 0xFF nor 0xFE occurs in valid UTF-8, so this test cannot claim a UTF-8 text.
        if (a == 0xFF && b == 0xFE) return from_utf16(bytes, false);
        if (a == 0xFE && b == 0xFF) return from_utf16(bytes, true);
    }
    if (valid_utf8(bytes)) {
        while (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
        return std::string(bytes);
    }
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const char c : bytes) append_utf8(out, windows_1252(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace corv
