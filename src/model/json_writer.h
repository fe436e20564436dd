#pragma once
// Pretty-printed JSON output: two spaces of indentation per level, one
// member or element per line, "[]" for an empty array, no line break after
// the last brace.

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace corv::json {

inline constexpr std::size_t FLOAT_TEXT_MAX = 32;

// The shortest decimal that reads back as the same float, in plain notation
// when the power of ten of its first digit is -6 to 12 (140.0, 0.000001),
// else with a mantissa and a signed exponent (1e+13, 1.5e-9). A document
// should hold finite numbers only; so that every saved file opens again,
// NaN is written as 0.0 and infinities as the largest finite float.
// Writes at most FLOAT_TEXT_MAX bytes and returns the end.
char* format_f32(float value, char* out);
std::string format_f32(float value);

// Appends the text as a JSON string. Bytes that are not valid UTF-8 become
// U+FFFD, so that the output always reads back.
void append_string(std::string& out, std::string_view text);

// Builds the text in a buffer of its own, written through a pointer: the
// files are large and consist of very many small pieces.
class Writer {
public:
    explicit Writer(std::size_t size_hint = 256) : buf_(size_hint < 64 ? 64 : size_hint, '\0') {
        open_.reserve(16);
    }

    // The finished text.
    std::string finish() && {
        buf_.resize(len_);
        return std::move(buf_);
    }

    void begin_object() { begin('{'); }
    void end_object() { end('}'); }
    void begin_array() { begin('['); }
    void end_array() { end(']'); }

    // A member of the current object; the next call writes its value.
    // Keys are plain ASCII names and are written without escaping.
    void key(std::string_view name) {
        char* p = separate(name.size() + 4);
        *p++ = '"';
        std::memcpy(p, name.data(), name.size());
        p += name.size();
        std::memcpy(p, "\": ", 3);
        len_ = static_cast<std::size_t>(p + 3 - buf_.data());
        after_key_ = true;
    }

    void u64(std::uint64_t value) {
        char* p = before_value(24);
        len_ = static_cast<std::size_t>(std::to_chars(p, p + 24, value).ptr - buf_.data());
    }
    void f32(float value) {
        char* p = before_value(FLOAT_TEXT_MAX);
        len_ = static_cast<std::size_t>(format_f32(value, p) - buf_.data());
    }
    void boolean(bool value) { raw(value ? std::string_view("true") : std::string_view("false")); }
    void null() { raw("null"); }
    void string(std::string_view text);

private:
    struct Level {
        std::uint32_t count = 0;  // members or elements written
    };

    // Room for `n` more bytes at the end of the text. Growing by half keeps
    // the copy made on the way small beside the text.
    char* room(std::size_t n) {
        if (len_ + n > buf_.size()) buf_.resize(std::max(len_ + n, buf_.size() + buf_.size() / 2));
        return buf_.data() + len_;
    }
    void append(const char* bytes, std::size_t n) {
        std::memcpy(room(n), bytes, n);
        len_ += n;
    }
    friend struct WriterSink;
    // The comma, line break and indentation before a member or element,
    // with room for `n` more bytes after them.
    char* separate(std::size_t n) {
        const std::size_t width = 2 * open_.size();
        char* p = room(width + 2 + n);
        if (!open_.empty() && open_.back().count++ > 0) *p++ = ',';
        *p++ = '\n';
        std::memset(p, ' ', width);
        return p + width;
    }
    char* before_value(std::size_t n) {
        if (after_key_) {
            after_key_ = false;
            return room(n);
        }
        if (!open_.empty()) return separate(n);  // an array element
        return room(n);
    }
    void raw(std::string_view text) {
        char* p = before_value(text.size());
        std::memcpy(p, text.data(), text.size());
        len_ = static_cast<std::size_t>(p + text.size() - buf_.data());
    }
    void begin(char bracket) {
        char* p = before_value(1);
        *p = bracket;
        len_ = static_cast<std::size_t>(p + 1 - buf_.data());
        open_.push_back({});
    }
    void end(char bracket) {
        const bool empty = open_.back().count == 0;
        open_.pop_back();
        const std::size_t width = empty ? 0 : 2 * open_.size() + 1;
        char* p = room(width + 1);
        if (!empty) {
            *p++ = '\n';
            std::memset(p, ' ', width - 1);
            p += width - 1;
        }
        *p++ = bracket;
        len_ = static_cast<std::size_t>(p - buf_.data());
    }

    std::string buf_;  // the text is buf_[0, len_)
    std::size_t len_ = 0;
    std::vector<Level> open_;
    bool after_key_ = false;
};

}  // namespace corv::json
