#include "model/json_writer.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "model/utf8_valid.h"

namespace corv::json {

char* format_f32(float value, char* out) {
    if (std::isnan(value)) value = 0.0f;
    if (std::isinf(value)) value = std::copysign(std::numeric_limits<float>::max(), value);
    char* p = out;
    if (std::signbit(value)) {
        *p++ = '-';
        value = -value;
    }
    if (value == 0.0f) {
        std::memcpy(p, "0.0", 3);
        return p + 3;
    }
    // Whole numbers below 2^24 (laid-out coordinates, sizes): every float
    // step there is at most 1, so the shortest digits are the integer's own.
    if (value < 16777216.0f && value == static_cast<float>(static_cast<std::uint32_t>(value))) {
        p = std::to_chars(p, p + 8, static_cast<std::uint32_t>(value)).ptr;
        std::memcpy(p, ".0", 2);
        return p + 2;
    }
    // Shortest round-trip digits: "d[.ddd]e±XX".
    char sci[FLOAT_TEXT_MAX];
    const char* sci_end = std::to_chars(sci, sci + sizeof sci, value, std::chars_format::scientific).ptr;
    const char* e = static_cast<const char*>(std::memchr(sci, 'e', static_cast<std::size_t>(sci_end - sci)));
    char digits[16];
    std::size_t count = 0;
    for (const char* q = sci; q < e; ++q)
        if (*q != '.') digits[count++] = *q;
    int power = 0;
    std::from_chars(e + 1 + (e[1] == '+'), sci_end, power);

    if (power >= -6 && power <= 12) {
        if (power >= 0) {
            const std::size_t whole = static_cast<std::size_t>(power) + 1;
            for (std::size_t i = 0; i < whole; ++i) *p++ = i < count ? digits[i] : '0';
            *p++ = '.';
            if (count > whole) {
                std::memcpy(p, digits + whole, count - whole);
                p += count - whole;
            } else {
                *p++ = '0';
            }
        } else {
            *p++ = '0';
            *p++ = '.';
            for (int i = -1; i > power; --i) *p++ = '0';
            std::memcpy(p, digits, count);
            p += count;
        }
        return p;
    }
    *p++ = digits[0];
    if (count > 1) {
        *p++ = '.';
        std::memcpy(p, digits + 1, count - 1);
        p += count - 1;
    }
    *p++ = 'e';
    *p++ = power < 0 ? '-' : '+';
    return std::to_chars(p, p + 8, power < 0 ? -power : power).ptr;
}

std::string format_f32(float value) {
    char buf[FLOAT_TEXT_MAX];
    return std::string(buf, format_f32(value, buf));
}

namespace {

constexpr char HEX[] = "0123456789abcdef";

constexpr std::uint64_t ONES = 0x0101010101010101ull;
constexpr std::uint64_t HIGHS = 0x8080808080808080ull;

constexpr std::uint64_t has_zero_byte(std::uint64_t v) { return (v - ONES) & ~v & HIGHS; }

// True when one of the eight bytes is not copied as it stands: a quote, a
// backslash, a control character or a non-ASCII byte (checked as UTF-8).
constexpr bool word_needs_attention(std::uint64_t w) {
    const std::uint64_t quote = has_zero_byte(w ^ (ONES * '"'));
    const std::uint64_t backslash = has_zero_byte(w ^ (ONES * '\\'));
    const std::uint64_t control = (w - ONES * 0x20) & ~w & HIGHS;
    return (quote | backslash | control | (w & HIGHS)) != 0;
}

bool plain_byte(unsigned char c) { return c >= 0x20 && c < 0x80 && c != '"' && c != '\\'; }

// The length of the leading part of the text that is written as it stands.
std::size_t plain_prefix(std::string_view text, std::size_t i = 0) {
    const char* p = text.data();
    const std::size_t n = text.size();
    while (i < n) {
        std::uint64_t word;
        while (i + 8 <= n && (std::memcpy(&word, p + i, 8), !word_needs_attention(word))) i += 8;
        if (i >= n) break;
        const unsigned char c = static_cast<unsigned char>(p[i]);
        if (plain_byte(c)) {
            ++i;
        } else if (c < 0x80) {
            break;
        } else if (const std::size_t len = utf8_valid_length(text, i)) {
            i += len;
        } else {
            break;
        }
    }
    return std::min(i, n);
}

// Writes the text from byte `i` on, without the quotes, through
// `out.append(bytes, n)`: each plain run in one piece, so the output grows
// only by what is written.
template <class Sink>
void escape_from(Sink& out, std::string_view text, std::size_t i) {
    const char* p = text.data();
    const std::size_t n = text.size();
    while (i < n) {
        const std::size_t run_end = plain_prefix(text, i);
        if (run_end > i) out.append(p + i, run_end - i);
        i = run_end;
        if (i >= n) break;
        const unsigned char c = static_cast<unsigned char>(p[i]);
        if (c >= 0x80) {
            out.append("\xEF\xBF\xBD", 3);
            i += decode_utf8(text, i).size;
            continue;
        }
        const char* escape = nullptr;
        switch (c) {
        case '"': escape = "\\\""; break;
        case '\\': escape = "\\\\"; break;
        case '\b': escape = "\\b"; break;
        case '\t': escape = "\\t"; break;
        case '\n': escape = "\\n"; break;
        case '\f': escape = "\\f"; break;
        case '\r': escape = "\\r"; break;
        default: break;
        }
        if (escape) {
            out.append(escape, 2);
        } else {
            const char u[6] = {'\\', 'u', '0', '0', HEX[c >> 4], HEX[c & 15]};
            out.append(u, 6);
        }
        ++i;
    }
}

struct StringSink {
    std::string& out;
    void append(const char* bytes, std::size_t n) { out.append(bytes, n); }
};

}  // namespace

struct WriterSink {
    Writer& w;
    void append(const char* bytes, std::size_t n) { w.append(bytes, n); }
};

void append_string(std::string& out, std::string_view text) {
    StringSink sink{out};
    out.push_back('"');
    escape_from(sink, text, 0);
    out.push_back('"');
}

void Writer::string(std::string_view text) {
    // Room for the text as it stands; only escapes grow the buffer further.
    char* p = before_value(text.size() + 2);
    *p++ = '"';
    const std::size_t plain = plain_prefix(text);
    std::memcpy(p, text.data(), plain);
    len_ = static_cast<std::size_t>(p + plain - buf_.data());
    if (plain < text.size()) {
        WriterSink sink{*this};
        escape_from(sink, text, plain);
    }
    append("\"", 1);
}

}  // namespace corv::json
