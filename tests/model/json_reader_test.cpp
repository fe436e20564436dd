/*
 * Feeds short JSON texts to Reader and checks both what it reads and the exact message, line and
 * column it reports for bad input. Error cases go through error_of, which turns the exception into
 * text; the string test instead drives the array calls step by step. Positions count from 1, and
 * columns count characters, not bytes.
 */
#include "model/json_reader.h"

#include <gtest/gtest.h>

#include <string>

namespace corv::json {
namespace {

// Returns the message for the ParseError that `read` throws, or an empty string if it throws none.
// The position is worked out from `text`, so it must be the same text the Reader was given.
std::string error_of(std::string_view text, void (*read)(Reader&)) {
    Reader r(text);
    try {
        read(r);
    } catch (const ParseError& e) {
        return describe(text, e);
    }
    return "";
}

TEST(JsonReader, SkipValueChecksWhatItSkips) {
    struct Case {
        const char* text;
        const char* error;  // empty: accepted
    };
    // The column is that of the character at which reading stopped: in `[1,2,]` it is the bracket
    // at 6, not the comma at 5. When the text ends too soon it is one past the end, so `[[[` gives
    // 4.
    const Case cases[] = {
        {R"({"a":[1,-2.5e3,true,false,null,"s\u00e4",{}],"b":{"c":[[]]}})", ""},
        {R"({"a":1,"a":2})", ""},  // inside an unknown value repeated keys do not matter
        {R"([1,2,])", "trailing comma at line 1 column 6"},
        {R"({"a":1,})", "trailing comma at line 1 column 8"},
        {R"({"a" 1})", "expected `:` at line 1 column 6"},
        {R"({1:2})", "key must be a string at line 1 column 2"},
        {R"([1 2])", "expected `,` or `]` at line 1 column 4"},
        {R"({"a":1 "b":2})", "expected `,` or `}` at line 1 column 8"},
        {R"([nul])", "expected ident at line 1 column 5"},
        {R"([-])", "invalid number at line 1 column 3"},
        {R"(["\x"])", "invalid escape at line 1 column 4"},
        {"[\"a\nb\"]", "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 4"},
        {R"([1e999999])", ""},  // skipped numbers are not converted
        {"[[[", "EOF while parsing a list at line 1 column 4"},
        {"{\"a\":{", "EOF while parsing an object at line 1 column 7"},
        {"", "EOF while parsing a value at line 1 column 1"},
        {"]", "expected value at line 1 column 1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(error_of(c.text, [](Reader& r) {
                      r.skip_value();
                      r.finish();
                  }),
                  c.error)
            << c.text;
    }
}

TEST(JsonReader, EnumNamesInMessages) {
    static constexpr std::string_view ONE[] = {"Only"};
    EXPECT_EQ(error_of(R"("other")", [](Reader& r) { (void)r.read_enum(ONE, "One"); }),
              "unknown variant `other`, expected `Only` at line 1 column 1");
    // An object is accepted as a form of the variant, so the error points at the `}` where a name
    // should stand. The next text gets through its 12 characters and misses only the closing
    // brace, hence column 13.
    EXPECT_EQ(error_of(R"({})", [](Reader& r) { (void)r.read_enum(ONE, "One"); }),
              "expected a variant name of enum One at line 1 column 2");
    EXPECT_EQ(error_of(R"({"Only":null)", [](Reader& r) { (void)r.read_enum(ONE, "One"); }),
              "EOF while parsing an object at line 1 column 13");
}

TEST(JsonReader, StringsWithAndWithoutEscapes) {
    Reader r(R"(["plain text that is longer than eight bytes", "esc\"aped\u0041\ud83d\ude00", ""])");
    // One string takes all three reads, so the last one also shows that read_string replaces the
    // old contents.
    std::string s;
    ASSERT_TRUE(r.enter_array());
    r.read_string(s);
    EXPECT_EQ(s, "plain text that is longer than eight bytes");
    ASSERT_TRUE(r.next_element());
    r.read_string(s);
    EXPECT_EQ(s, "esc\"apedA\U0001F600");
    ASSERT_TRUE(r.next_element());
    r.read_string(s);
    EXPECT_EQ(s, "");
    EXPECT_FALSE(r.next_element());
    r.finish();
}

TEST(JsonReader, PositionSuffix) {
    EXPECT_EQ(position_suffix("", 0), " at line 1 column 1");
    EXPECT_EQ(position_suffix("ab\ncd", 4), " at line 2 column 2");
    EXPECT_EQ(position_suffix("\u00e4\u00e4x", 4), " at line 1 column 3");
    EXPECT_EQ(position_suffix("ab", 99), " at line 1 column 3");
}

}  // namespace
}  // namespace corv::json
