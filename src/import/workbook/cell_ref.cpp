/*
 * Parses cell references and row numbers by accumulating letters in base 26 and digits in base 10.
 * "AB12" gives column 1 * 26 + 2 - 1 = 27 and row 11.
 */
#include "import/workbook/cell_ref.h"

namespace corv {

namespace {
// Clamping after each step keeps the next multiplication by 26 or 10 far below the 64-bit limit.
constexpr std::uint64_t CAP = 1ull << 40;
}

ParsedRef parse_cell_ref(std::string_view ref) {
    ParsedRef out;
    std::size_t i = 0;
    std::uint64_t column = 0;
    while (i < ref.size() && ((ref[i] >= 'A' && ref[i] <= 'Z') || (ref[i] >= 'a' && ref[i] <= 'z'))) {
        const char c = ref[i] >= 'a' ? static_cast<char>(ref[i] - 32) : ref[i];
        column = std::min(CAP, column * 26 + static_cast<std::uint64_t>(c - 'A' + 1));
        ++i;
    }
    if (i > 0) out.column = column - 1;
    if (i < ref.size() && ref[i] == '$') ++i;
    if (const auto row = parse_row_number(ref.substr(i))) out.row = *row - 1;
    return out;
}

std::optional<std::uint64_t> parse_row_number(std::string_view text) {
    if (text.empty()) return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = std::min(CAP, value * 10 + static_cast<std::uint64_t>(c - '0'));
    }
    // Rows count from 1, so 0 is refused; this also lets parse_cell_ref subtract 1 without
    // wrapping.
    if (value == 0) return std::nullopt;
    return value;
}

}  // namespace corv
