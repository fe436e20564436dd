#pragma once
// A pull reader over JSON text: the caller asks for the values it expects in
// the order they stand, so no tree is built. Every fault throws ParseError
// with the byte offset of the fault; `describe` turns it into the message
// with " at line L column C".

#include <bit>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

namespace corv::json {

inline std::string to_decimal(std::uint64_t value) {
    char buf[24];
    return std::string(buf, std::to_chars(buf, buf + sizeof buf, value).ptr);
}

struct ParseError {
    std::string message;
    std::size_t offset = 0;  // byte offset of the fault in the text
};

// " at line L column C" for a byte offset; lines and columns count from 1,
// columns in characters.
std::string position_suffix(std::string_view text, std::size_t offset);

// The message of a fault followed by its position.
std::string describe(std::string_view text, const ParseError& error);

class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {}
    // A reader over the same text whose cursor stands at `offset`, for
    // reading a part of it: what it reads from there does not depend on
    // what was read before.
    Reader(std::string_view text, std::size_t offset) : text_(text), pos_(offset) {}

    // Takes over where another reader over the same text stands.
    void continue_from(const Reader& other) {
        pos_ = other.pos_;
        key_offset_ = other.key_offset_;
        close_offset_ = other.close_offset_;
    }

    // The first byte of the next token, white space skipped; '\0' at the end
    // of the text (at_end() tells it from a NUL byte).
    char peek() {
        skip_white();
        return pos_ < text_.size() ? text_[pos_] : '\0';
    }
    bool at_end() const { return pos_ >= text_.size(); }
    std::size_t offset() const { return pos_; }

    // Objects: enter_object consumes "{" and reads the first key, next_key
    // reads the key after a member value. Both return false once the closing
    // "}" is consumed. `key` stays valid until the next string is read.
    // `likely` names the key the caller expects (plain ASCII without quotes
    // or backslashes): written as it stands it is taken without scanning.
    bool enter_object(std::string_view& key, std::string_view likely = {});
    bool next_key(std::string_view& key, std::string_view likely = {});
    std::size_t key_offset() const { return key_offset_; }

    // Arrays: enter_array consumes "[" and tells whether an element follows;
    // next_element does the same after an element.
    bool enter_array();
    bool next_element();

    // Where the last consumed "}" or "]" stands.
    std::size_t close_offset() const { return close_offset_; }

    // Values. `expected` names the wanted value in type errors.
    std::uint64_t read_u64() { return read_unsigned(UINT64_MAX, "u64"); }
    std::uint32_t read_u32() { return static_cast<std::uint32_t>(read_unsigned(UINT32_MAX, "u32")); }
    std::uint8_t read_u8() { return static_cast<std::uint8_t>(read_unsigned(UINT8_MAX, "u8")); }
    float read_f32();
    bool read_bool();
    void read_string(std::string& out);
    // Consumes a null and returns true, or leaves any other value in place.
    bool read_null();
    // A name of `names` as a string, or as an object whose only key is the
    // name and whose value is null; returns its index.
    std::size_t read_enum(std::span<const std::string_view> names, std::string_view enum_name);

    // Skips one whole value of any depth, without recursion.
    void skip_value();
    // Only white space may follow the top-level value.
    void finish();

    [[noreturn]] void fail(std::string message, std::size_t offset) const;
    // "invalid type: <the value here>, expected <expected>".
    [[noreturn]] void fail_type(std::string_view expected);

private:
    void skip_white() {
        const std::size_t n = text_.size();
        const char* p = text_.data();
        while (pos_ < n) {
            const char c = p[pos_];
            if (c == ' ') {
                ++pos_;
                // Indentation comes in runs of spaces: eight bytes at a time,
                // the first that is not a space found in the last word.
                std::uint64_t word;
                while (pos_ + 8 <= n) {
                    std::memcpy(&word, p + pos_, 8);
                    const std::uint64_t other = word ^ 0x2020202020202020ull;
                    if (other == 0) {
                        pos_ += 8;
                    } else {
                        if constexpr (std::endian::native == std::endian::little)
                            pos_ += static_cast<std::size_t>(std::countr_zero(other)) / 8;
                        break;
                    }
                }
            } else if (c == '\n' || c == '\t' || c == '\r') {
                ++pos_;
            } else {
                return;
            }
        }
    }

    std::uint64_t read_unsigned(std::uint64_t max, std::string_view expected);
    // Reads the string at the cursor; the view points into the text when it
    // holds no escape, else into `scratch`.
    std::string_view read_string_view(std::string& scratch);
    std::string_view read_key(std::string_view likely);
    void expect_colon();
    // Scans a number token at the cursor; tells whether it has a fraction
    // or an exponent.
    std::string_view scan_number(bool& is_integer);
    void expect_literal(std::string_view word);
    void skip_string();
    std::string describe_value();
    [[noreturn]] void fail_eof_or(std::string_view message, std::string_view eof_message);

    std::string_view text_;
    std::size_t pos_ = 0;
    std::size_t key_offset_ = 0;
    std::size_t close_offset_ = 0;
    std::string key_scratch_;
    std::string value_scratch_;
};

}  // namespace corv::json
