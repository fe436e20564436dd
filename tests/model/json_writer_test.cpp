#include "model/json_writer.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

namespace corv::json {
namespace {

struct FloatCase {
    float value;
    const char* text;
};

TEST(FormatF32, LayoutOfShortestDigits) {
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
        {16777216.0f, "16777216.0"},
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

TEST(FormatF32, ReadsBackToTheSameBits) {
    std::mt19937 rng(7);
    for (int i = 0; i < 200000; ++i) {
        const std::uint32_t bits = rng();
        float f;
        std::memcpy(&f, &bits, sizeof f);
        if (!std::isfinite(f)) continue;
        const std::string text = format_f32(f);
        float back = 0;
        const auto res = std::from_chars(text.data(), text.data() + text.size(), back);
        ASSERT_EQ(res.ec, std::errc()) << text;
        ASSERT_EQ(res.ptr, text.data() + text.size()) << text;
        ASSERT_EQ(std::memcmp(&f, &back, sizeof f), 0) << text;
    }
}

TEST(AppendString, Escapes) {
    struct Case {
        std::string in;
        std::string out;
    };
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
    EXPECT_NE(out.find("\n" + std::string(80, ' ') + "1\n"), std::string::npos);
}

}  // namespace
}  // namespace corv::json
