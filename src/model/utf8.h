#pragma once
// Decoding UTF-8 text into Unicode scalar values.

#include <cstddef>
#include <string>
#include <string_view>

namespace corv {

inline constexpr char32_t REPLACEMENT_CHARACTER = 0xFFFD;

struct Utf8Char {
    char32_t value;    // the scalar value, or U+FFFD for a malformed sequence
    std::size_t size;  // bytes taken from the text, at least 1
};

// Decodes the character that starts at byte `pos` (< text.size()). A malformed
// sequence yields U+FFFD and consumes its longest valid-looking prefix (at
// least one byte), so every byte of the text belongs to exactly one character
// and broken text still measures and splits without losing bytes.
constexpr Utf8Char decode_utf8(std::string_view text, std::size_t pos) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos);
    if (lead < 0x80) return {lead, 1};
    std::size_t need = 0;
    char32_t value = 0;
    unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        need = 1;
        value = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        need = 2;
        value = lead & 0x0Fu;
        if (lead == 0xE0) lo = 0xA0;  // no overlong forms
        if (lead == 0xED) hi = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        need = 3;
        value = lead & 0x07u;
        if (lead == 0xF0) lo = 0x90;
        if (lead == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
    } else {
        return {REPLACEMENT_CHARACTER, 1};
    }
    for (std::size_t k = 1; k <= need; ++k) {
        if (pos + k >= text.size()) return {REPLACEMENT_CHARACTER, k};
        const unsigned char c = byte(pos + k);
        const unsigned char min = k == 1 ? lo : 0x80, max = k == 1 ? hi : 0xBF;
        if (c < min || c > max) return {REPLACEMENT_CHARACTER, k};
        value = (value << 6) | (c & 0x3Fu);
    }
    return {value, need + 1};
}

// The number of characters (scalar values, malformed sequences counting one
// each) in the text.
constexpr std::size_t utf8_length(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t pos = 0; pos < text.size(); pos += decode_utf8(text, pos).size) ++count;
    return count;
}

// True when the text holds no malformed sequence.
constexpr bool is_valid_utf8(std::string_view text) {
    for (std::size_t pos = 0; pos < text.size();) {
        const Utf8Char c = decode_utf8(text, pos);
        if (c.value == REPLACEMENT_CHARACTER && text.substr(pos, 3) != "\xEF\xBF\xBD") return false;
        pos += c.size;
    }
    return true;
}

// The text with every malformed sequence replaced by U+FFFD, for showing
// names (file names on Linux need not be UTF-8).
inline std::string lossy_utf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t pos = 0; pos < bytes.size();) {
        const Utf8Char c = decode_utf8(bytes, pos);
        if (c.value == REPLACEMENT_CHARACTER) out += "\xEF\xBF\xBD";
        else out.append(bytes.substr(pos, c.size));
        pos += c.size;
    }
    return out;
}

// Appends the code point as UTF-8; one beyond U+10FFFF becomes U+FFFD.
inline void append_utf8(std::string& out, char32_t c) {
    if (c > 0x10FFFF) c = REPLACEMENT_CHARACTER;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace corv
