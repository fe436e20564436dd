/*
 * Turns the raw bytes of a text table into UTF-8. A UTF-16 byte-order mark is tested first, then
 * the whole input is checked as UTF-8, and what fails both is converted byte by byte, so decoding
 * itself has no failure result.
 */
#include "import/text_decode.h"

#include <cstdint>
#include <cstring>

#include "import/unicode_text.h"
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
            // A byte outside ASCII has its top bit set, so a zero result means all eight bytes are
            // ASCII.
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
    const auto unit = [&](std::size_t i) -> char32_t {
        const auto a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
        return big_endian ? (a << 8 | b) : (b << 8 | a);
    };
    std::size_t i = 2;  // past the byte-order mark
    for (; i + 1 < bytes.size(); i += 2) {
        const char32_t u = unit(i);
        // A high surrogate joins the low one after it: D83D DE00 gives 10000 + F400 + 200 = 1F600,
        // all in hex. A surrogate without its partner becomes U+FFFD, and the unit after it is
        // decoded on its own.
        if (u >= 0xD800 && u <= 0xDBFF && i + 3 < bytes.size()) {
            const char32_t low = unit(i + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                append_utf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
                i += 2;
                continue;
            }
        }
        append_utf8(out, (u >= 0xD800 && u <= 0xDFFF) ? 0xFFFD : u);
    }
    if (i < bytes.size()) append_utf8(out, 0xFFFD);  // an odd byte at the end
    return out;
}

}  // namespace

std::string decode_table_bytes(std::string_view bytes) {
    if (bytes.size() >= 2) {
        const auto a = static_cast<unsigned char>(bytes[0]), b = static_cast<unsigned char>(bytes[1]);
        if (a == 0xFF && b == 0xFE) return from_utf16(bytes, false);
        if (a == 0xFE && b == 0xFF) return from_utf16(bytes, true);
    }
    if (valid_utf8(bytes)) {
        while (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
        return std::string(bytes);
    }
    std::string out;
    // A byte from 0x80 up takes two bytes in UTF-8, so twice the size is enough.
    out.reserve(bytes.size() * 2);
    for (const char c : bytes) append_utf8(out, static_cast<unsigned char>(c));
    return out;
}

}  // namespace corv
