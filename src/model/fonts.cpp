/*
 * Loads the regular and bold measuring fonts on first use and keeps each, with its parsed face and
 * file list, in function statics for the rest of the process. Asking for a face forces its bytes
 * first, then parses them and merges in the fallback faces; asking for the bytes alone parses
 * nothing. The substitution flag is read while these values are being built, so it has to be set
 * beforehand.
 */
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

// A measuring face with its fallbacks, and the files it draws from.
struct FaceChain {
    // Holds the buffers that the entries of `files` after the first point into. Moving a chain
    // keeps those spans valid, but a copy's spans would still point into the source's buffers.
    std::vector<FontBytes> fallback_bytes;
    std::optional<FontFace> face;
    std::vector<std::span<const std::uint8_t>> files;
};

// `bytes` must outlive the chain, because the first entry of `files` views it without copying;
// both callers pass a function static.
FaceChain load_chain(const std::optional<FontBytes>& bytes, FontWeight weight) {
    FaceChain chain;
    if (!bytes) return chain;
    chain.face = FontFace::parse(*bytes);
    if (!chain.face) return chain;
    chain.files.emplace_back(*bytes);
    if (!substitution_enabled.load()) return chain;
    std::vector<FontFace> fallbacks;
    for (const char* family : FALLBACK_FAMILIES) {
        std::optional<FontBytes> fb = read_font_file(family_font_file_path(family, weight));
        if (!fb) continue;
        std::optional<FontFace> face = FontFace::parse(*fb);
        if (!face) continue;
        // Face and bytes are added together, once both the read and the parse have succeeded, so
        // positions in the two lists agree. If only the second family loads, it becomes file 1.
        fallbacks.push_back(std::move(*face));
        chain.fallback_bytes.push_back(std::move(*fb));
    }
    if (fallbacks.empty()) return chain;
    // Pointers are taken only after `fallbacks` has stopped growing, since push_back may
    // reallocate and leave earlier ones dangling.
    std::vector<const FontFace*> order;
    for (const FontFace& f : fallbacks) order.push_back(&f);
    chain.face = chain.face->with_fallbacks(order);
    // The vectors are in place now, so the spans stay valid.
    for (const FontBytes& b : chain.fallback_bytes) chain.files.emplace_back(b);
    return chain;
}

const FaceChain& regular_chain() {
    static const FaceChain chain = load_chain(REGULAR_FONT_BYTES(), FontWeight::Regular);
    return chain;
}

const FaceChain& bold_chain() {
    static const FaceChain chain = load_chain(BOLD_FONT_BYTES(), FontWeight::Bold);
    return chain;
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

const std::optional<FontFace>& REGULAR_FACE() { return regular_chain().face; }
const std::optional<FontFace>& BOLD_FACE() { return bold_chain().face; }

const std::vector<std::span<const std::uint8_t>>& REGULAR_FACE_FILES() { return regular_chain().files; }
const std::vector<std::span<const std::uint8_t>>& BOLD_FACE_FILES() { return bold_chain().files; }

void set_font_substitution_enabled(bool enabled) { substitution_enabled.store(enabled); }

}  // namespace corv
