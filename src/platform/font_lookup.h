#pragma once
// Finds installed font files through the system's font matcher.

#include <string>
#include <string_view>

namespace corv {

enum class FontWeight { Regular, Bold };

// The file of the installed font that best matches `family` at `weight`, as the
// system's matcher decides (it may name a fallback family when `family` is not
// installed); empty when nothing matches. Asks the matcher once per call and
// never walks the font folders itself.
std::string font_file_path(std::string_view family, FontWeight weight);

// The same, but only a file of `family` itself: empty when the matcher would
// name another family in its place.
std::string family_font_file_path(std::string_view family, FontWeight weight);

}  // namespace corv
