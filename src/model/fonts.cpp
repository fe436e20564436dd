#include "model/fonts.h"

#include <atomic>
#include <cstdlib>
#include <string>
#include <string_view>

#include "model/utf8.h"
#include "platform/font_lookup.h"
#include "platform/read_file.h"

namespace corv {

namespace {

// Stands in for the Segoe UI files where the Windows fonts are absent.
constexpr std::string_view SUBSTITUTE_FAMILY = "Noto Sans";

std::atomic<bool> substitution_enabled{true};

// Not std::ifstream: its stream buffer throws when the path is a directory.
std::optional<FontBytes> read_font_file(const std::filesystem::path& path) {
    if (path.empty()) return std::nullopt;
    const Result<std::string> text = read_file(path);
    if (!text) return std::nullopt;
    return FontBytes(text->begin(), text->end());
}

std::optional<FontBytes> load_font_bytes(const char* file_name, FontWeight weight) {
    if (auto bytes = read_font_file(fonts_folder() / file_name)) return bytes;
    if (!substitution_enabled.load()) return std::nullopt;
    return read_font_file(font_file_path(SUBSTITUTE_FAMILY, weight));
}

std::optional<FontFace> parse_face(const std::optional<FontBytes>& bytes) {
    if (!bytes) return std::nullopt;
    return FontFace::parse(*bytes);
}

}  // namespace

std::filesystem::path fonts_folder() {
    const char* windir = std::getenv("WINDIR");
    const std::string_view base = windir && is_valid_utf8(windir) ? windir : "C:\\Windows";
    return std::filesystem::path(base) / "Fonts";
}

// Function statics: initialised once, thread-safe, and a second thread
// waits for the first one's result.
const std::optional<FontBytes>& REGULAR_FONT_BYTES() {
    static const std::optional<FontBytes> bytes = load_font_bytes("segoeui.ttf", FontWeight::Regular);
    return bytes;
}

const std::optional<FontBytes>& BOLD_FONT_BYTES() {
    static const std::optional<FontBytes> bytes = load_font_bytes("segoeuib.ttf", FontWeight::Bold);
    return bytes;
}

const std::optional<FontFace>& REGULAR_FACE() {
    static const std::optional<FontFace> face = parse_face(REGULAR_FONT_BYTES());
    return face;
}

const std::optional<FontFace>& BOLD_FACE() {
    static const std::optional<FontFace> face = parse_face(BOLD_FONT_BYTES());
    return face;
}

void set_font_substitution_enabled(bool enabled) { substitution_enabled.store(enabled); }

}  // namespace corv
