#pragma once
// Finds installed font files through the system's font matcher.

#include <cstddef>
#include <memory>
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

// The installed outline fonts the matcher falls back to for text in
// `family` at `weight`, best first, each with the characters it covers: the
// first one that covers a character is the matcher's pick for it. Asked for
// once; the questions below read the matcher's cached coverage and open no
// font file.
class FallbackFontList {
public:
    virtual ~FallbackFontList() = default;
    virtual std::size_t size() const = 0;
    // Whether any font of the list covers `c` (one lookup).
    virtual bool any_covers(char32_t c) const = 0;
    virtual bool covers(std::size_t font, char32_t c) const = 0;
    virtual std::string file(std::size_t font) const = 0;
    // The face's index within its file.
    virtual int face_index(std::size_t font) const = 0;
};

// Empty (size 0) when the matcher is not available.
std::unique_ptr<FallbackFontList> fallback_font_list(std::string_view family, FontWeight weight);

}  // namespace corv
