/*
 * Checks the text that the JSON writer produces, from single floats and strings up to whole nested
 * documents. Fixed cases pin the layout; random floats are read back and compared with the digits
 * of std::to_chars, and strings are compared with escaped_literally, a slow model of the escaping
 * rule. The Writer tests then cover buffer growth, commas, line breaks and indentation. Random
 * generators have fixed seeds, so a failure repeats.
 */
#include "model/json_writer.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "model/utf8_valid.h"

namespace corv::json {
namespace {

struct FloatCase {
    float value;
    const char* text;
};

TEST(FormatF32, LayoutOfShortestDigits) {
    // Only the shortest digits that identify the float are written, and zeros fill the rest:
    // 123456789.0f is stored as 123456792, but 12345679 is enough to name it, so the text is
    // 123456790.0. Plain notation holds from 0.000001 up to 1e12 in these cases; 1e-7 and 1e13
    // take an exponent, with a plus sign if it is positive.
    const FloatCase cases[] = {
        {140.0f, "140.0"},
        {1.5f, "1.5"},
        {0.45f, "0.45"},
        {0.1f, "0.1"},
        {0.000001f, "0.000001"},
        {0.0000015f, "0.0000015"},
        {1e-7f, "1e-7"},
        {1.5e-9f, "1.5e-9"},
        {1e12f, "1000000000000.0"},
        {1e13f, "1e+13"},
        {2.5e20f, "2.5e+20"},
        {123456789.0f, "123456790.0"},
        {16777215.0f, "16777215.0"},
        {16777216.0f, "16777216.0"},
        {16777218.0f, "16777218.0"},
        {1e7f, "10000000.0"},
        {3e9f, "3000000000.0"},
        {0.0f, "0.0"},
        {-0.0f, "-0.0"},
        {-2.75f, "-2.75"},
        {std::numeric_limits<float>::max(), "3.4028235e+38"},
        {std::numeric_limits<float>::denorm_min(), "1e-45"},
        {std::numeric_limits<float>::min(), "1.1754944e-38"},
        // Not finite: written so that the file opens again.
        {std::numeric_limits<float>::quiet_NaN(), "0.0"},
        {-std::numeric_limits<float>::quiet_NaN(), "0.0"},
        {std::numeric_limits<float>::infinity(), "3.4028235e+38"},
        {-std::numeric_limits<float>::infinity(), "-3.4028235e+38"},
    };
    for (const FloatCase& c : cases) EXPECT_EQ(format_f32(c.value), c.text) << c.text;
}

// The significant digits of a number text: no sign, point, exponent or
// leading and trailing zeros.
std::string significant_digits(std::string_view text) {
    // The exponent goes first, or its digits would be counted too. Then 123456790.0 and
    // 1.2345679e+08 both come down to 12345679, and 0.0 to an empty string.
    text = text.substr(0, text.find_first_of("eE"));
    std::string digits;
    for (char c : text)
        if (c >= '0' && c <= '9' && !(digits.empty() && c == '0')) digits += c;
    while (!digits.empty() && digits.back() == '0') digits.pop_back();
    return digits;
}

TEST(FormatF32, ShortestTextThatReadsBackToTheSameBits) {
    std::mt19937 rng(7);
    for (int i = 0; i < 300000; ++i) {
        const std::uint32_t bits = rng();
        float f;
        std::memcpy(&f, &bits, sizeof f);
        // Random bits seldom give whole numbers, so every third round makes one from -20000000 to
        // 19999999. The range passes 2^24 = 16777216 on both sides, beyond which a float cannot
        // hold each whole number.
        if (i % 3 == 0) f = static_cast<float>(static_cast<int>(bits % 40000000) - 20000000);
        if (!std::isfinite(f)) continue;
        const std::string text = format_f32(f);
        float back = 0;
        const auto res = std::from_chars(text.data(), text.data() + text.size(), back);
        ASSERT_EQ(res.ec, std::errc()) << text;
        // Reading must use up the whole text; a stop halfway would otherwise pass as a shorter
        // number.
        ASSERT_EQ(res.ptr, text.data() + text.size()) << text;
        // Bits are compared instead of values because -0.0 == 0.0 would hide a lost sign.
        ASSERT_EQ(std::memcmp(&f, &back, sizeof f), 0) << text;
        char shortest[32];
        const char* end = std::to_chars(shortest, shortest + 32, f, std::chars_format::scientific).ptr;
        // to_chars writes no terminating zero, so the view takes its length from the end pointer.
        ASSERT_EQ(significant_digits(text), significant_digits(std::string_view(shortest, end - shortest)))
            << text;
    }
}

TEST(AppendString, Escapes) {
    struct Case {
        std::string in;
        std::string out;
    };
    // The text with a zero byte needs its length of 4, since a plain literal would end at that
    // byte. "\xff" and "b" are separate literals because a hex escape takes in every hex digit
    // that follows. The last input is a surrogate written as three bytes, and each byte gets its
    // own replacement character.
    const Case cases[] = {
        {"plain", "\"plain\""},
        {"\"\\/", "\"\\\"\\\\/\""},
        {"\b\t\n\f\r", "\"\\b\\t\\n\\f\\r\""},
        {std::string("\x00\x01\x1f\x7f", 4), "\"\\u0000\\u0001\\u001f\x7f\""},
        {"Gr\u00fc\u00dfe \u20ac \U0001F600 \xEF\xBF\xBD", "\"Gr\u00fc\u00dfe \u20ac \U0001F600 \xEF\xBF\xBD\""},
        // Broken UTF-8 becomes U+FFFD: the text must read back.
        {"a\xff" "b", "\"a\xEF\xBF\xBD" "b\""},
        {"\xc3", "\"\xEF\xBF\xBD\""},
        {"\xed\xa0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
    };
    for (const Case& c : cases) {
        std::string out;
        append_string(out, c.in);
        EXPECT_EQ(out, c.out) << c.in;
    }
}

// The escaping rule byte by byte, as plainly as it reads.
std::string escaped_literally(std::string_view text) {
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            // A length of 0 means that no valid sequence starts here. One replacement character is
            // then written, and decode_utf8 says how many bytes it stands for, so the two helpers
            // decide what counts as broken and this function only the escaping.
            const std::size_t len = utf8_valid_length(text, i);
            out += len ? text.substr(i, len) : "\xEF\xBF\xBD";
            i += len ? len : decode_utf8(text, i).size;
            continue;
        }
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\f': out += "\\f"; break;
        case '\r': out += "\\r"; break;
        default:
            if (c < 0x20) {
                const char hex[] = "0123456789abcdef";
                out += "\\u00";
                out += hex[c >> 4];
                out += hex[c & 15];
            } else {
                out += static_cast<char>(c);
            }
        }
        ++i;
    }
    return out + "\"";
}

TEST(AppendString, EveryEscapeClassAtEveryPlaceOfARun) {
    // Each piece stands at every offset of a plain run, so that it falls at
    // each place of the eight-byte steps and at the very end.
    const std::string pieces[] = {
        "\"", "\\", "\b", "\t", "\n", "\f", "\r", std::string(1, '\0'), "\x01", "\x1f", "\x7f", "/",
        "\u00e9", "\u20ac", "\U0001F600", "\xEF\xBF\xBD",
        // Broken: a lone continuation byte, a cut sequence, an overlong form,
        // a surrogate, a value above U+10FFFF, a byte that never starts one.
        "\x80", "\xe2\x82", "\xc0\xaf", "\xed\xa0\x80", "\xf4\x90\x80\x80", "\xff",
    };
    for (const std::string& piece : pieces) {
        // Offsets 0 to 17 pass through two full steps of eight and start a third. With nothing
        // after it, the piece is followed at once by its own copy, which also tests two escapes or
        // two broken sequences side by side.
        for (std::size_t at = 0; at <= 17; ++at) {
            for (std::size_t after : {std::size_t{0}, std::size_t{3}, std::size_t{9}}) {
                const std::string text = std::string(at, 'a') + piece + std::string(after, 'b') + piece;
                SCOPED_TRACE(testing::Message() << "offset " << at << " then " << after);
                // The leading x shows that append_string adds to the text already there and leaves
                // it alone.
                std::string out = "x";
                append_string(out, text);
                ASSERT_EQ(std::string_view(out).substr(1), escaped_literally(text));
                ASSERT_EQ(out[0], 'x');
                Writer w(1);
                w.string(text);
                ASSERT_EQ(std::move(w).finish(), escaped_literally(text));
            }
        }
    }
}

TEST(Writer, LongTextsGrowTheBufferAsNeeded) {
    // Mostly plain with every kind of escape strewn in, past several growths.
    std::string text;
    std::mt19937 rng(3);
    const char* extras[] = {"\n", "\"", "\x02", "\xff", "\u00fc", "\\"};
    while (text.size() < (1u << 20)) {
        text.append(rng() % 200, 'x');
        text += extras[rng() % 6];
    }
    for (const std::size_t hint : {std::size_t{1}, text.size() + 2, 6 * text.size() + 2}) {
        Writer w(hint);
        w.begin_array();
        w.string(text);
        w.string("");
        w.end_array();
        std::string expected = "[\n  ";
        expected += escaped_literally(text);
        expected += ",\n  \"\"\n]";
        EXPECT_EQ(std::move(w).finish(), expected);
    }
}

// Covers the largest 64-bit number, empty arrays that stay on one line, and commas between members
// but not after the last. The begin and end calls must pair up, and each member needs its key
// before its value.
TEST(Writer, PrettyLayout) {
    Writer w;
    w.begin_object();
    w.key("a");
    w.u64(18446744073709551615u);
    w.key("list");
    w.begin_array();
    w.string("x");
    w.begin_array();
    w.end_array();
    w.begin_object();
    w.key("n");
    w.null();
    w.end_object();
    w.end_array();
    w.key("empty");
    w.begin_array();
    w.end_array();
    w.key("f");
    w.boolean(false);
    w.end_object();
    EXPECT_EQ(std::move(w).finish(),
              "{\n"
              "  \"a\": 18446744073709551615,\n"
              "  \"list\": [\n"
              "    \"x\",\n"
              "    [],\n"
              "    {\n"
              "      \"n\": null\n"
              "    }\n"
              "  ],\n"
              "  \"empty\": [],\n"
              "  \"f\": false\n"
              "}");
}

TEST(Writer, DeepIndentation) {
    Writer w(1);
    for (int i = 0; i < 40; ++i) w.begin_array();
    w.u64(1);
    for (int i = 0; i < 40; ++i) w.end_array();
    const std::string out = std::move(w).finish();
    // Forty levels of two spaces make 80. The newline in the pattern stands right before them, so
    // a deeper indentation would not match either.
    EXPECT_NE(out.find("\n" + std::string(80, ' ') + "1\n"), std::string::npos);
}

}  // namespace
}  // namespace corv::json
