#pragma once
// Strict UTF-8 checking one sequence at a time (no overlong forms,
// surrogates or values above U+10FFFF), on top of the lenient decoder.

#include <cstddef>
#include <string_view>

#include "model/utf8.h"

namespace corv {

// Length of the well-formed sequence starting at `pos` (< text.size()), or 0.
constexpr std::size_t utf8_valid_length(std::string_view text, std::size_t pos) {
    const Utf8Char ch = decode_utf8(text, pos);
    if (ch.value != REPLACEMENT_CHARACTER) return ch.size;
    // The decoder also yields U+FFFD for the character itself.
    return text.substr(pos, 3) == "\xEF\xBF\xBD" ? 3 : 0;
}

}  // namespace corv
