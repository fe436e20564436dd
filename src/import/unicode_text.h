#pragma once
// The Unicode pieces the import needs on UTF-8 text: White_Space trimming
// and lower-casing.

#include <string>
#include <string_view>

#include "model/utf8.h"  // append_utf8

namespace corv {

bool is_unicode_white_space(char32_t c);

// The text without leading and trailing White_Space characters.
std::string_view trim_white_space(std::string_view text);
// Only the trailing ones.
std::string_view trim_white_space_end(std::string_view text);

// Full lower-case mapping of every character; malformed bytes stay as they are.
std::string unicode_lower(std::string_view text);


}  // namespace corv
