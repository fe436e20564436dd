#pragma once
// Reads back pieces of the SVG our writer produced, from the front of a
// text, each step only when what it expects is there (else nothing moves).

#include <charconv>
#include <optional>
#include <string_view>

namespace corv {

class SvgScanner {
public:
    explicit SvgScanner(std::string_view s) : s_(s) {}

    bool literal(std::string_view p) {
        if (s_.substr(0, p.size()) != p) return false;
        s_.remove_prefix(p.size());
        return true;
    }
    std::optional<double> number() {
        double v = 0.0;
        const auto r = std::from_chars(s_.data(), s_.data() + s_.size(), v);
        if (r.ec != std::errc{}) return std::nullopt;
        s_.remove_prefix(static_cast<std::size_t>(r.ptr - s_.data()));
        return v;
    }
    // Exactly `digits` hexadecimal digits.
    std::optional<unsigned> hex(std::size_t digits) {
        if (s_.size() < digits) return std::nullopt;
        unsigned v = 0;
        const auto r = std::from_chars(s_.data(), s_.data() + digits, v, 16);
        if (r.ec != std::errc{} || r.ptr != s_.data() + digits) return std::nullopt;
        s_.remove_prefix(digits);
        return v;
    }

protected:
    std::string_view s_;
};

}  // namespace corv
