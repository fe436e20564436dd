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

bool plain_byte(unsigned char c) { return c >= 0x20 && c < 0x80 && c != '"' && c != '\\'; }

}  // namespace

char* write_string(char* out, std::string_view text) {
    *out++ = '"';
    const char* p = text.data();
    const std::size_t n = text.size();
    std::size_t run = 0;  // start of the pending plain run
    std::size_t i = 0;
    const auto flush = [&] {
        std::memcpy(out, p + run, i - run);
        out += i - run;
    };
    while (i < n) {
        const unsigned char c = static_cast<unsigned char>(p[i]);
        if (plain_byte(c)) {
            ++i;
            continue;
        }
        if (c >= 0x80) {
            if (const std::size_t len = utf8_valid_length(text, i)) {
                i += len;
                continue;
            }
            flush();
            std::memcpy(out, "\xEF\xBF\xBD", 3);
            out += 3;
            i += decode_utf8(text, i).size;
            run = i;
            continue;
        }
        flush();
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
            *out++ = escape[0];
            *out++ = escape[1];
        } else {
            const char u[6] = {'\\', 'u', '0', '0', HEX[c >> 4], HEX[c & 15]};
            std::memcpy(out, u, 6);
            out += 6;
        }
        run = ++i;
    }
    flush();
    *out++ = '"';
    return out;
}

void append_string(std::string& out, std::string_view text) {
    const std::size_t old = out.size();
    out.resize(old + string_text_max(text.size()));
    char* end = write_string(out.data() + old, text);
    out.resize(static_cast<std::size_t>(end - out.data()));
}

void Writer::string(std::string_view text) {
    char* p = before_value(string_text_max(text.size()));
    len_ = static_cast<std::size_t>(write_string(p, text) - buf_.data());
}

}  // namespace corv::json
