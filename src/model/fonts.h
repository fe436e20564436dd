#pragma once
// The two measuring fonts (regular and bold diagram text): their file bytes
// and parsed faces, each read and parsed at most once per process. Safe to
// force from any thread; after initialisation they are only read.

#include <array>
#include <atomic>
#include <cstddef>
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
// taken from the fallback fonts (FontFace::with_fallbacks), and those they
// lack too from the installed font the font matcher picks for each, when
// first met (FontFace::with_late_fallbacks); nothing when there are no bytes
// or they do not parse.
const std::optional<FontFace>& REGULAR_FACE();
const std::optional<FontFace>& BOLD_FACE();

// The families a measuring face takes missing characters from, in order,
// where installed (found through the font matcher, in the face's weight).
inline constexpr const char* FALLBACK_FAMILIES[] = {"DejaVu Sans", "Noto Sans Math", "Noto Sans Symbols",
                                                   "Noto Sans Symbols2"};

// At most this many installed fonts join a face's chain when first needed;
// characters only further fonts hold stay missing.
inline constexpr std::size_t MAX_LATE_FONTS = 24;

// A face's font files in chain order; it only grows, and may be read from
// any thread while it does.
class FaceFiles {
public:
    std::size_t size() const { return count_.load(std::memory_order_acquire); }
    bool empty() const { return size() == 0; }
    // Empty beyond the end.
    std::span<const std::uint8_t> operator[](std::size_t i) const { return i < size() ? files_[i] : std::span<const std::uint8_t>(); }
    std::span<const std::uint8_t> front() const { return (*this)[0]; }
    // One writer at a time; nothing when full. The bytes must stay in place.
    std::optional<std::size_t> add(std::span<const std::uint8_t> bytes) {
        const std::size_t n = count_.load(std::memory_order_relaxed);
        if (n >= files_.size()) return std::nullopt;
        files_[n] = bytes;
        count_.store(n + 1, std::memory_order_release);
        return n;
    }

private:
    std::array<std::span<const std::uint8_t>, 8 + MAX_LATE_FONTS> files_{};
    std::atomic<std::size_t> count_{0};
};

// The font files behind REGULAR_FACE / BOLD_FACE in chain order: the
// measuring font's bytes, then each fallback that parsed, then the installed
// fonts the face took characters from so far. The file of FontFace::source
// indexes this list, so whatever draws or embeds the text uses the same
// glyphs the measuring counted. Empty without a face.
const FaceFiles& REGULAR_FACE_FILES();
const FaceFiles& BOLD_FACE_FILES();

// Test hook: with false, the fonts come only from the fonts folder. Takes
// effect only when called before the first font value is forced.
void set_font_substitution_enabled(bool enabled);

}  // namespace corv
