#pragma once
// The two measuring fonts (regular and bold diagram text): their file bytes
// and parsed faces, each read and parsed at most once per process. Safe to
// force from any thread; after initialisation they are only read.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

#include "model/font_face.h"

namespace corv {

using FontBytes = std::vector<std::uint8_t>;

// WINDIR (when set and valid UTF-8, else "C:\Windows") joined with "Fonts".
// A WINDIR that is set but empty gives the relative folder "Fonts".
std::filesystem::path fonts_folder();

// "segoeui.ttf" / "segoeuib.ttf" from the fonts folder. Where they are absent
// (Linux), the installed "Noto Sans" regular / bold stands in, unless the
// substitution was switched off. Nothing when no file can be read.
const std::optional<FontBytes>& REGULAR_FONT_BYTES();
const std::optional<FontBytes>& BOLD_FONT_BYTES();

// The first face parsed from the bytes above, with the characters it lacks
// taken from the fallback fonts (FontFace::with_fallbacks); nothing when
// there are no bytes or they do not parse.
const std::optional<FontFace>& REGULAR_FACE();
const std::optional<FontFace>& BOLD_FACE();

// The families a measuring face takes missing characters from, in order,
// where installed (found through the font matcher, in the face's weight).
inline constexpr const char* FALLBACK_FAMILIES[] = {"DejaVu Sans", "Noto Sans Math", "Noto Sans Symbols",
                                                   "Noto Sans Symbols2"};

// The font files behind REGULAR_FACE / BOLD_FACE in chain order: the
// measuring font's bytes, then each fallback that parsed. The file of
// FontFace::source indexes this list, so whatever draws or embeds the text
// uses the same glyphs the measuring counted. Empty without a face.
const std::vector<std::span<const std::uint8_t>>& REGULAR_FACE_FILES();
const std::vector<std::span<const std::uint8_t>>& BOLD_FACE_FILES();

// Test hook: with false, the fonts come only from the fonts folder. Takes
// effect only when called before the first font value is forced.
void set_font_substitution_enabled(bool enabled);

}  // namespace corv
