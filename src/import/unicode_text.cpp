#include "import/unicode_text.h"

#include <clocale>
#include <cwctype>
#include <locale.h>

#include "model/utf8.h"

namespace corv {

namespace {

// The C.UTF-8 character classes know the case pairs of every script; the
// process locale stays untouched.
locale_t unicode_ctype() {
    static const locale_t loc = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    return loc;
}

char32_t lower_of(char32_t c) {
    if (c < 0x80) return c >= 'A' && c <= 'Z' ? c + 32 : c;
    if (const locale_t loc = unicode_ctype())
        return static_cast<char32_t>(towlower_l(static_cast<wint_t>(c), loc));
    // Without that locale: Latin-1 letters at least.
    if ((c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 32;
    return c;
}

// Length of the White_Space character at the start of `text`, or 0.
std::size_t white_space_at(std::string_view text, std::size_t pos) {
    const unsigned char b = static_cast<unsigned char>(text[pos]);
    if (b < 0x80) return (b == ' ' || (b >= 0x09 && b <= 0x0D)) ? 1 : 0;
    if (b != 0xC2 && b != 0xE1 && b != 0xE2 && b != 0xE3) return 0;
    const Utf8Char ch = decode_utf8(text, pos);
    return is_unicode_white_space(ch.value) ? ch.size : 0;
}

}  // namespace

bool is_unicode_white_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

std::string_view trim_white_space(std::string_view text) {
    std::size_t begin = 0;
    while (begin < text.size()) {
        const std::size_t n = white_space_at(text, begin);
        if (n == 0) break;
        begin += n;
    }
    return trim_white_space_end(text.substr(begin));
}

std::string_view trim_white_space_end(std::string_view text) {
    std::size_t end = text.size();
    while (end > 0) {
        const unsigned char last = static_cast<unsigned char>(text[end - 1]);
        if (last < 0x80) {
            if (last == ' ' || (last >= 0x09 && last <= 0x0D)) {
                --end;
                continue;
            }
            break;
        }
        // Step back to the lead byte of the last character.
        std::size_t start = end - 1;
        while (start > 0 && end - start < 4 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
        const Utf8Char ch = decode_utf8(text, start);
        if (start + ch.size != end || !is_unicode_white_space(ch.value)) break;
        end = start;
    }
    return text.substr(0, end);
}

std::string unicode_lower(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        const unsigned char b = static_cast<unsigned char>(text[pos]);
        if (b < 0x80) {
            out += static_cast<char>(b >= 'A' && b <= 'Z' ? b + 32 : b);
            ++pos;
            continue;
        }
        const Utf8Char ch = decode_utf8(text, pos);
        if (ch.value == REPLACEMENT_CHARACTER) {
            out.append(text.substr(pos, ch.size));
        } else if (ch.value == 0x130) {
            // The one character whose full lower case is two: i and a combining dot.
            out += "i\xCC\x87";
        } else {
            append_utf8(out, lower_of(ch.value));
        }
        pos += ch.size;
    }
    return out;
}

}  // namespace corv
