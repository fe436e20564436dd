/*
 * Moves one cursor, pos_, forward through JSON text and hands back the values asked for, leaving
 * nothing behind but offsets. A caller enters an object or array, reads or skips exactly one
 * value, then asks for the next key or element, until false says the closing bracket is consumed.
 * Strings come back as views into the text or into a scratch buffer that later reads reuse. A
 * value of the wrong kind goes to fail_type, which reads it to name it, and fail throws the
 * ParseError. Lines and columns are counted only when describe is called, so reading does not pay
 * for them.
 */
#include "model/json_reader.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "model/utf8_valid.h"

namespace corv::json {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

constexpr std::uint64_t ONES = 0x0101010101010101ull;
constexpr std::uint64_t HIGHS = 0x8080808080808080ull;

// Subtracting one makes a zero byte borrow and sets its high bit, and ~v drops bytes whose high
// bit was set before. The borrow can also flag the byte above a zero, so the result tells reliably
// whether a zero byte exists, but not how many.
constexpr std::uint64_t has_zero_byte(std::uint64_t v) { return (v - ONES) & ~v & HIGHS; }

// True when one of the eight bytes ends a plain run inside a string: a quote,
// a backslash, a control character or a non-ASCII byte.
constexpr bool string_needs_attention(std::uint64_t w) {
    // XOR with eight copies of the quote turns a quote byte into zero, which the zero test then
    // finds.
    const std::uint64_t quote = has_zero_byte(w ^ (ONES * '"'));
    const std::uint64_t backslash = has_zero_byte(w ^ (ONES * '\\'));
    // A byte below 0x20 borrows and gets its high bit set: 0x0A - 0x20 gives 0xEA, while a space
    // gives 0x00. Bytes from 0x80 up are masked out here and caught by w & HIGHS.
    const std::uint64_t control = (w - ONES * 0x20) & ~w & HIGHS;
    return (quote | backslash | control | (w & HIGHS)) != 0;
}

// The lead byte tells the length and each later byte carries six bits. For U+00E9, 0xE9 >> 6 is 3
// and 0xE9 & 0x3F is 0x29, giving C3 A9. Surrogates are not checked here: read_string_view has
// paired or rejected them before it calls.
void append_utf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// Returns -1 for a byte that is no hex digit, which hex4 reports as an invalid escape.
int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Whether a number token that std::from_chars found out of a float's range
// is too large (rather than too close to zero): the power of ten of its
// first significant digit is non-negative exactly for the large ones.
bool magnitude_overflows(std::string_view token) {
    if (!token.empty() && token.front() == '-') token.remove_prefix(1);
    const std::size_t exp_at = token.find_first_of("eE");
    const std::string_view mantissa = token.substr(0, exp_at);
    const std::size_t point = mantissa.find('.');
    const std::string_view whole = mantissa.substr(0, point);
    // The power of the first significant digit, before the exponent is added: 123 gives 2 and
    // 0.001 gives -3. So 123e40 ends at 42, too large, and 0.001e-50 at -53, too close to zero.
    long long power = 0;
    const std::size_t first = whole.find_first_not_of('0');
    if (first != std::string_view::npos) {
        power = static_cast<long long>(whole.size() - first) - 1;
    } else if (point != std::string_view::npos) {
        const std::string_view fraction = mantissa.substr(point + 1);
        power = -static_cast<long long>(fraction.find_first_not_of('0')) - 1;
    }
    if (exp_at != std::string_view::npos) {
        std::string_view e = token.substr(exp_at + 1);
        bool negative = false;
        if (!e.empty() && (e.front() == '+' || e.front() == '-')) {
            negative = e.front() == '-';
            e.remove_prefix(1);
        }
        long long exponent = 0;
        // The cap is applied at each digit, so an exponent of any length stays far inside long
        // long.
        for (char c : e) exponent = std::min(exponent * 10 + (c - '0'), 1'000'000'000LL);
        power += negative ? -exponent : exponent;
    }
    return power >= 0;
}

std::string unknown_variant(std::string_view name, std::span<const std::string_view> names) {
    std::string m = "unknown variant `";
    m += name;
    m += "`, expected ";
    if (names.size() > 2) m += "one of ";
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) m += names.size() == 2 ? " or " : ", ";
        m += '`';
        m += names[i];
        m += '`';
    }
    return m;
}

// Returns names.size() when nothing matches, so callers must compare before they use the index.
std::size_t find_name(std::span<const std::string_view> names, std::string_view name) {
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return i;
    return names.size();
}

}  // namespace

std::string position_suffix(std::string_view text, std::size_t offset) {
    // An offset past the end is reported as the end of the text.
    offset = std::min(offset, text.size());
    const std::string_view before = text.substr(0, offset);
    const std::size_t line = 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
    const std::size_t line_start = before.rfind('\n') == std::string_view::npos ? 0 : before.rfind('\n') + 1;
    std::size_t column = 1;
    for (std::size_t i = line_start; i < offset; ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++column;
    return " at line " + to_decimal(line) + " column " + to_decimal(column);
}

std::string describe(std::string_view text, const ParseError& error) {
    return error.message + position_suffix(text, error.offset);
}

void Reader::fail(std::string message, std::size_t offset) const {
    throw ParseError{std::move(message), offset};
}

// Callers peek first: at_end turns true only once trailing white space has been skipped, and the
// choice of message depends on it.
void Reader::fail_eof_or(std::string_view message, std::string_view eof_message) {
    if (at_end()) fail(std::string(eof_message), text_.size());
    fail(std::string(message), pos_);
}

// The caller has already seen the brace, so it is stepped over without a test. On true the cursor
// stands just after the colon, and the value must be read or skipped before next_key is called.
bool Reader::enter_object(std::string_view& key, std::string_view likely) {
    ++pos_;  // "{"
    const char c = peek();
    if (c == '}' && !at_end()) {
        close_offset_ = pos_++;
        return false;
    }
    if (c != '"' || at_end()) fail_eof_or("key must be a string", "EOF while parsing an object");
    key = read_key(likely);
    expect_colon();
    return true;
}

bool Reader::next_key(std::string_view& key, std::string_view likely) {
    const char c = peek();
    if (at_end()) fail(std::string("EOF while parsing an object"), pos_);
    if (c == '}') {
        close_offset_ = pos_++;
        return false;
    }
    if (c != ',') fail("expected `,` or `}`", pos_);
    ++pos_;
    const char k = peek();
    // Tested apart from the key check so that a comma before the closing brace gets its own
    // message.
    if (k == '}' && !at_end()) fail("trailing comma", pos_);
    if (k != '"' || at_end()) fail_eof_or("key must be a string", "EOF while parsing an object");
    key = read_key(likely);
    expect_colon();
    return true;
}

bool Reader::enter_array() {
    ++pos_;  // "["
    const char c = peek();
    if (at_end()) fail("EOF while parsing a list", pos_);
    if (c == ']') {
        close_offset_ = pos_++;
        return false;
    }
    // The first element is not looked at: in [,1] the comma is left for the value read next to
    // reject.
    return true;
}

bool Reader::next_element() {
    const char c = peek();
    if (at_end()) fail("EOF while parsing a list", pos_);
    if (c == ']') {
        close_offset_ = pos_++;
        return false;
    }
    if (c != ',') fail("expected `,` or `]`", pos_);
    ++pos_;
    if (peek() == ']' && !at_end()) fail("trailing comma", pos_);
    // Also reached when the text ends after the comma; the value read next then reports the end.
    return true;
}

std::string_view Reader::read_key(std::string_view likely) {
    // Stored before the cursor moves, so that fail_duplicate can point at the key's opening quote.
    key_offset_ = pos_;
    // Where the closing quote must stand if the key is the likely one: with the cursor at 10 and a
    // likely key of two letters, it is 13. Testing that byte first rejects most keys of another
    // length and keeps a longer key with the same beginning from matching.
    const std::size_t end = pos_ + 1 + likely.size();
    if (!likely.empty() && end < text_.size() && text_[end] == '"') {
        // Keys are a few bytes: a plain loop beats a library call.
        const char* p = text_.data() + pos_ + 1;
        std::size_t k = 0;
        while (k < likely.size() && p[k] == likely[k]) ++k;
        if (k == likely.size()) {
            pos_ = end + 1;
            // Returns the caller's own view and not the text's: read_record recognises the
            // expected key by comparing data pointers.
            return likely;
        }
    }
    // Keys decode into their own buffer, so a string value with escapes does not overwrite the key
    // it belongs to.
    return read_string_view(key_scratch_);
}

void Reader::expect_colon() {
    const char c = peek();
    if (c != ':' || at_end()) fail_eof_or("expected `:`", "EOF while parsing an object");
    ++pos_;
}

std::string_view Reader::read_string_view(std::string& scratch) {
    const char* p = text_.data();
    const std::size_t n = text_.size();
    // The cursor stays here until the closing quote is found; the scan itself runs on i, and pos_
    // is set only on success.
    const std::size_t start = ++pos_;  // after the opening quote
    std::size_t i = start;
    // Plain run: no escapes, so the text itself is the value.
    for (;;) {
        // Whole words are skipped while they hold nothing special. A flagged word, or a tail under
        // eight bytes, is stepped through below, and the word test is tried again after each step.
        // memcpy makes the load valid at any alignment.
        std::uint64_t word;
        while (i + 8 <= n && (std::memcpy(&word, p + i, 8), !string_needs_attention(word))) i += 8;
        if (i >= n) fail("EOF while parsing a string", n);
        const unsigned char c = static_cast<unsigned char>(p[i]);
        if (c == '"') {
            pos_ = i + 1;
            return text_.substr(start, i - start);
        }
        if (c == '\\') break;
        if (c < 0x20) fail("control character (\\u0000-\\u001F) found while parsing a string", i);
        if (c >= 0x80) {
            // A length of 0 means a malformed sequence. Otherwise the whole character is stepped
            // over, so i never stops inside one.
            const std::size_t len = utf8_valid_length(text_, i);
            if (len == 0) fail("invalid UTF-8 in string", i);
            i += len;
        } else {
            ++i;
        }
    }
    // Escapes: decode into the scratch buffer.
    scratch.assign(p + start, i - start);
    // The run before the first backslash is already in scratch and i stands on that backslash.
    // From here each byte must be appended, as the value no longer equals the text.
    for (;;) {
        if (i >= n) fail("EOF while parsing a string", n);
        const unsigned char c = static_cast<unsigned char>(p[i]);
        if (c == '"') {
            pos_ = i + 1;
            return scratch;
        }
        if (c < 0x20) fail("control character (\\u0000-\\u001F) found while parsing a string", i);
        if (c >= 0x80) {
            const std::size_t len = utf8_valid_length(text_, i);
            if (len == 0) fail("invalid UTF-8 in string", i);
            scratch.append(p + i, len);
            i += len;
            continue;
        }
        if (c != '\\') {
            scratch.push_back(static_cast<char>(c));
            ++i;
            continue;
        }
        // i moves to the character after the backslash, which is where an invalid escape is
        // reported.
        if (++i >= n) fail("EOF while parsing a string", n);
        const char e = p[i];
        switch (e) {
        case '"': scratch.push_back('"'); break;
        case '\\': scratch.push_back('\\'); break;
        case '/': scratch.push_back('/'); break;
        case 'b': scratch.push_back('\b'); break;
        case 'f': scratch.push_back('\f'); break;
        case 'n': scratch.push_back('\n'); break;
        case 'r': scratch.push_back('\r'); break;
        case 't': scratch.push_back('\t'); break;
        case 'u': break;
        default: fail("invalid escape", i);
        }
        if (e != 'u') {
            ++i;
            continue;
        }
        // \uXXXX, a surrogate pair taking two of them.
        const auto hex4 = [&](std::size_t at) -> char32_t {
            char32_t v = 0;
            for (std::size_t k = 0; k < 4; ++k) {
                if (at + k >= n) fail("EOF while parsing a string", n);
                const int h = hex_value(p[at + k]);
                if (h < 0) fail("invalid escape", at + k);
                v = v * 16 + static_cast<char32_t>(h);
            }
            return v;
        };
        // i stands on the u, so the backslash is one before it and the digits start one after.
        // Adding 5 passes the u and its four digits.
        const std::size_t escape_at = i - 1;
        char32_t cp = hex4(i + 1);
        i += 5;
        // A trailing half is legal only as the second of a pair, and that one is consumed below,
        // so meeting it here means it has no partner.
        if (cp >= 0xDC00 && cp <= 0xDFFF) fail("lone trailing surrogate in hex escape", escape_at);
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            // The second escape must follow directly; a text that ends here also counts as a lone
            // half.
            if (i + 1 >= n || p[i] != '\\' || p[i + 1] != 'u')
                fail("lone leading surrogate in hex escape", escape_at);
            const char32_t low = hex4(i + 2);
            if (low < 0xDC00 || low > 0xDFFF) fail("lone leading surrogate in hex escape", escape_at);
            // Each half carries ten bits above 0x10000. For D83D DE00 that is 0x10000 + (0x3D <<
            // 10) + 0x200 = 0x1F600.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
            i += 6;
        }
        append_utf8(scratch, cp);
    }
}

// Checks the JSON number grammar and returns the token's text without computing a value. The
// cursor must stand on a minus or a digit, as the first byte is read without a bounds test. What
// follows the token is not judged: 12x yields 12, and the next structural read meets the x.
std::string_view Reader::scan_number(bool& is_integer) {
    const char* p = text_.data();
    const std::size_t n = text_.size();
    const std::size_t start = pos_;
    std::size_t i = pos_;
    const auto need_digit = [&] {
        if (i >= n) fail("EOF while parsing a value", n);
        if (!is_digit(p[i])) fail("invalid number", i);
    };
    if (p[i] == '-') ++i;
    need_digit();
    if (p[i] == '0') {
        ++i;
        // A leading zero must stand alone, so 01 is refused at its second digit.
        if (i < n && is_digit(p[i])) fail("invalid number", i);
    } else {
        while (i < n && is_digit(p[i])) ++i;
    }
    is_integer = true;
    if (i < n && p[i] == '.') {
        ++i;
        need_digit();
        while (i < n && is_digit(p[i])) ++i;
        is_integer = false;
    }
    if (i < n && (p[i] == 'e' || p[i] == 'E')) {
        ++i;
        if (i < n && (p[i] == '+' || p[i] == '-')) ++i;
        need_digit();
        while (i < n && is_digit(p[i])) ++i;
        is_integer = false;
    }
    pos_ = i;
    return text_.substr(start, i - start);
}

std::uint64_t Reader::read_unsigned(std::uint64_t max, std::string_view expected) {
    const char c = peek();
    // Plain digits, as files hold them: read in one pass. Anything else
    // (a sign, a fraction, an exponent, a leading zero, too many digits or
    // too large a value) takes the full way below with its messages.
    if (c >= '1' && c <= '9') {
        const char* p = text_.data();
        const std::size_t n = text_.size();
        std::size_t i = pos_;
        // Nineteen digits at most, since 9999999999999999999 still fits in 64 bits and a twentieth
        // digit might not. When this pass gives up, pos_ has not moved, so the full way starts
        // from the same byte.
        std::uint64_t value = 0;
        while (i < n && i - pos_ < 19 && is_digit(p[i])) value = value * 10 + static_cast<std::uint64_t>(p[i++] - '0');
        const bool ends = i >= n || !(is_digit(p[i]) || p[i] == '.' || p[i] == 'e' || p[i] == 'E');
        if (ends && value <= max) {
            pos_ = i;
            return value;
        }
    } else if (c == '0' && pos_ + 1 < text_.size()) {
        const char next = text_[pos_ + 1];
        if (!(is_digit(next) || next == '.' || next == 'e' || next == 'E')) {
            ++pos_;
            return 0;
        }
    }
    if (!(c == '-' || is_digit(c))) fail_type(expected);
    const std::size_t start = pos_;
    bool is_integer = false;
    const std::string_view token = scan_number(is_integer);
    if (!is_integer)
        fail("invalid type: floating point `" + std::string(token) + "`, expected " + std::string(expected),
             start);
    // Minus zero is accepted as 0, so this test must come before the one that refuses negative
    // numbers.
    if (token == "-0") return 0;
    if (token.front() == '-')
        fail("invalid value: integer `" + std::string(token) + "`, expected " + std::string(expected), start);
    std::uint64_t value = 0;
    for (char d : token) {
        const std::uint64_t digit = static_cast<std::uint64_t>(d - '0');
        // Tests before multiplying, so value never wraps. For 256 with max 255, value is 25 at the
        // last digit and (255 - 6) / 10 is 24, so it fails; 255 passes, as 25 is not above 25.
        if (value > (max - digit) / 10)
            fail("invalid value: integer `" + std::string(token) + "`, expected " + std::string(expected),
                 start);
        value = value * 10 + digit;
    }
    return value;
}

float Reader::read_f32() {
    const char c = peek();
    if (!(c == '-' || is_digit(c))) fail_type("f32");
    const std::size_t start = pos_;
    bool is_integer = false;
    const std::string_view token = scan_number(is_integer);
    float value = 0.0f;
    // scan_number has already limited the token to JSON's grammar, so spellings such as inf and
    // nan, which from_chars would accept, do not get here.
    const auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), value);
    (void)end;
    if (ec == std::errc()) return value;
    // Finite JSON numbers beyond the float range would become infinite and
    // make the document unsavable; numbers too close to zero round to zero.
    if (magnitude_overflows(token)) fail("number out of range", start);
    // The sign survives the rounding: -1e-60 gives -0.0f.
    return token.front() == '-' ? -0.0f : 0.0f;
}

// Compares byte by byte so that the fault lies on the first wrong one: trux fails at its fourth
// byte. The cursor moves only after a full match.
void Reader::expect_literal(std::string_view word) {
    for (std::size_t k = 0; k < word.size(); ++k) {
        if (pos_ + k >= text_.size()) fail("EOF while parsing a value", text_.size());
        if (text_[pos_ + k] != word[k]) fail("expected ident", pos_ + k);
    }
    pos_ += word.size();
}

bool Reader::read_bool() {
    const char c = peek();
    if (c == 't') {
        expect_literal("true");
        return true;
    }
    if (c == 'f') {
        expect_literal("false");
        return false;
    }
    fail_type("a boolean");
}

void Reader::read_string(std::string& out) {
    if (peek() != '"') fail_type("a string");
    // Copied at once, because the view may lie in value_scratch_, which the next string value
    // overwrites.
    out.assign(read_string_view(value_scratch_));
}

bool Reader::read_null() {
    if (peek() != 'n') return false;
    // A leading n commits to null: any other word starting with it is a fault, not a false result.
    expect_literal("null");
    return true;
}

std::size_t Reader::read_enum(std::span<const std::string_view> names, std::string_view enum_name) {
    const char c = peek();
    if (c == '"') {
        // Kept before the name is read, so that an unknown variant is reported at its opening
        // quote.
        const std::size_t at = pos_;
        const std::string_view name = read_string_view(value_scratch_);
        const std::size_t index = find_name(names, name);
        if (index == names.size()) fail(unknown_variant(name, names), at);
        return index;
    }
    if (c != '{') fail_type("enum " + std::string(enum_name));
    // The one-key object form: {"Name": null}.
    ++pos_;
    const char k = peek();
    if (k != '"' || at_end())
        fail_eof_or("expected a variant name of enum " + std::string(enum_name), "EOF while parsing an object");
    const std::size_t at = pos_;
    // No likely key is given, which turns the shortcut off and sends the name through the full
    // string scan.
    const std::string_view name = read_key({});
    const std::size_t index = find_name(names, name);
    if (index == names.size()) fail(unknown_variant(name, names), at);
    expect_colon();
    if (peek() != 'n') fail_type("unit");
    expect_literal("null");
    const char close = peek();
    // A second member is refused too, since only the closing brace may follow the null.
    if (close != '}' || at_end()) fail_eof_or("expected `}`", "EOF while parsing an object");
    ++pos_;
    return index;
}

// Skipped values are still checked as JSON. For [1,{"a":2}] the stack grows to ] and then },
// next_key returns false after the 2 and pops one, next_element pops the other, and the empty
// stack ends the call.
void Reader::skip_value() {
    std::string open;  // closers of the containers entered, innermost last
    for (;;) {
        const char c = peek();
        std::string_view key;
        switch (c) {
        case '{':
            // False means an empty object, already closed, so it counts as a complete value and
            // nothing is pushed.
            if (enter_object(key)) {
                open.push_back('}');
                continue;
            }
            break;
        case '[':
            if (enter_array()) {
                open.push_back(']');
                continue;
            }
            break;
        case '"': read_string_view(value_scratch_); break;
        case 't': expect_literal("true"); break;
        case 'f': expect_literal("false"); break;
        case 'n': expect_literal("null"); break;
        default:
            if ((c == '-' || is_digit(c)) && !at_end()) {
                bool is_integer = false;
                scan_number(is_integer);
            } else {
                fail_eof_or("expected value", "EOF while parsing a value");
            }
        }
        // A value is complete: close every container it completes.
        for (;;) {
            if (open.empty()) return;
            const bool more = open.back() == '}' ? next_key(key) : next_element();
            if (more) break;
            open.pop_back();
        }
    }
}

void Reader::finish() {
    peek();
    if (!at_end()) fail("trailing characters", pos_);
}

// Consumes a scalar to quote it but leaves a map or sequence unread, naming only its kind. A
// malformed scalar throws its own fault, which then replaces the type error being built.
std::string Reader::describe_value() {
    const char c = peek();
    if (at_end()) fail("EOF while parsing a value", pos_);
    switch (c) {
    case '"': {
        const std::string_view s = read_string_view(value_scratch_);
        return "string \"" + std::string(s) + "\"";
    }
    case 't': expect_literal("true"); return "boolean `true`";
    case 'f': expect_literal("false"); return "boolean `false`";
    case 'n': expect_literal("null"); return "null";
    case '{': return "map";
    case '[': return "sequence";
    default: break;
    }
    if (c == '-' || is_digit(c)) {
        bool is_integer = false;
        const std::string_view token = scan_number(is_integer);
        return (is_integer ? "integer `" : "floating point `") + std::string(token) + "`";
    }
    fail("expected value", pos_);
}

void Reader::fail_type(std::string_view expected) {
    peek();
    // Taken after white space is skipped and before describe_value moves the cursor, so the fault
    // points at the value's first byte.
    const std::size_t at = pos_;
    const std::string what = describe_value();
    fail("invalid type: " + what + ", expected " + std::string(expected), at);
}

}  // namespace corv::json
