/*
 * Answers font questions from fontconfig's data. A query describes an upright face by family and
 * weight, lets the configuration's rules and defaults complete it, and then asks either for the
 * single best match or for a sorted list of fallbacks. The strict lookup builds on the best match
 * and checks the result against the family. The fallback list keeps its own hold on file names and
 * character sets, so its later questions need no matcher. Failures give an empty string or an
 * empty list, not a null pointer.
 */
#include "platform/font_lookup.h"

#include <fontconfig/fontconfig.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

namespace corv {

namespace {

struct PatternDeleter {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using PatternPtr = std::unique_ptr<FcPattern, PatternDeleter>;

// fontconfig's configuration lives until the process ends: the export's
// renderer and GTK hold on to it, so it is never released (FcFini would
// assert on their caches); the sanitizer run suppresses exactly that leak.
bool fontconfig_ready() { return FcInit(); }

// Faces whose glyphs are outlines the rasterisers and the PDF writer all
// take: TrueType or CFF, scalable, without colour bitmaps.
bool usable_fallback(FcPattern* font) {
    // The defaults matter when a property is absent: a font that does not state its colour
    // property passes, while one that does not state that it is scalable, or its format, is
    // refused.
    FcBool scalable = FcFalse, color = FcFalse;
    FcChar8* format = nullptr;
    if (FcPatternGetBool(font, FC_SCALABLE, 0, &scalable) != FcResultMatch || !scalable) return false;
    if (FcPatternGetBool(font, FC_COLOR, 0, &color) == FcResultMatch && color) return false;
    if (FcPatternGetString(font, FC_FONTFORMAT, 0, &format) != FcResultMatch || !format) return false;
    const char* f = reinterpret_cast<const char*>(format);
    return std::strcmp(f, "TrueType") == 0 || std::strcmp(f, "CFF") == 0;
}

// Owns the character sets and releases them in its destructor. A Font does not release its own
// set, so copying one only duplicates the pointer.
class SortedFallbacks final : public FallbackFontList {
public:
    struct Font {
        std::string file;
        int index = 0;
        FcCharSet* chars = nullptr;  // owned
    };

    // `all` may be null when its creation failed; any_covers then answers false throughout.
    SortedFallbacks(std::vector<Font> fonts, FcCharSet* all) : fonts_(std::move(fonts)), all_(all) {}
    ~SortedFallbacks() override {
        for (Font& f : fonts_) FcCharSetDestroy(f.chars);
        if (all_) FcCharSetDestroy(all_);
    }

    std::size_t size() const override { return fonts_.size(); }
    // `all_` is the union of the fonts' sets, so one lookup rules out a character that no font
    // has, without walking the list.
    bool any_covers(char32_t c) const override { return all_ && FcCharSetHasChar(all_, c); }
    // An index past the end is answered with false, and below with an empty name or face 0, rather
    // than read.
    bool covers(std::size_t font, char32_t c) const override {
        return font < fonts_.size() && FcCharSetHasChar(fonts_[font].chars, c);
    }
    std::string file(std::size_t font) const override { return font < fonts_.size() ? fonts_[font].file : std::string(); }
    int face_index(std::size_t font) const override { return font < fonts_.size() ? fonts_[font].index : 0; }

private:
    std::vector<Font> fonts_;
    FcCharSet* all_;
};

}  // namespace

std::unique_ptr<FallbackFontList> fallback_font_list(std::string_view family, FontWeight weight) {
    std::vector<SortedFallbacks::Font> fonts;
    FcCharSet* all = FcCharSetCreate();
    // The matcher is asked from whichever thread measures first.
    static std::mutex matcher;
    // Held until the function returns, so initialisation, sorting and the reading of the results
    // all run under it.
    std::lock_guard lock(matcher);
    // Each return hands `all` to the list, whose destructor releases it, so the early exits need
    // no cleanup of their own.
    if (!all || !fontconfig_ready()) return std::make_unique<SortedFallbacks>(std::move(fonts), all);
    PatternPtr pattern(FcPatternCreate());
    if (!pattern) return std::make_unique<SortedFallbacks>(std::move(fonts), all);
    // A string_view need not end in a null byte, which fontconfig expects.
    const std::string name(family);
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
    FcPatternAddInteger(pattern.get(), FC_WEIGHT, weight == FontWeight::Bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern.get(), FC_SLANT, FC_SLANT_ROMAN);
    // The rules run before the defaults: they add substitute families to the pattern, and the
    // defaults then fill in only what is still unset.
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    // Trimmed: a font that adds nothing to the ones before it is never the
    // first to cover a character.
    FcFontSet* sorted = FcFontSort(nullptr, pattern.get(), FcTrue, nullptr, &result);
    if (!sorted) return std::make_unique<SortedFallbacks>(std::move(fonts), all);
    for (int i = 0; i < sorted->nfont; ++i) {
        FcPattern* font = sorted->fonts[i];
        FcChar8* file = nullptr;
        FcCharSet* chars = nullptr;
        int index = 0;
        // `file` and `chars` point into the sorted set's patterns and are valid only until that
        // set is destroyed.
        if (!usable_fallback(font) || FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch || !file ||
            FcPatternGetCharSet(font, FC_CHARSET, 0, &chars) != FcResultMatch || !chars)
            continue;
        // The index picks a face in a file that holds several; without one the first face is
        // meant.
        if (FcPatternGetInteger(font, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
        // Takes a reference of its own, which keeps the characters alive after the sorted set is
        // destroyed below.
        FcCharSet* copy = FcCharSetCopy(chars);
        FcCharSetMerge(all, copy, nullptr);
        fonts.push_back({reinterpret_cast<const char*>(file), index, copy});
    }
    FcFontSetDestroy(sorted);
    return std::make_unique<SortedFallbacks>(std::move(fonts), all);
}

std::string font_file_path(std::string_view family, FontWeight weight) {
    if (!fontconfig_ready()) return {};
    PatternPtr pattern(FcPatternCreate());
    if (!pattern) return {};
    const std::string name(family);
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
    FcPatternAddInteger(pattern.get(), FC_WEIGHT,
                        weight == FontWeight::Bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern.get(), FC_SLANT, FC_SLANT_ROMAN);
    // The match runs over fontconfig's cache; no font file is opened here.
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    PatternPtr match(FcFontMatch(nullptr, pattern.get(), &result));
    if (!match || result != FcResultMatch) return {};
    FcChar8* file = nullptr;
    if (FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch || !file) return {};
    // The string is copied before `match` is released on return; `file` points into that pattern.
    return reinterpret_cast<const char*>(file);
}

// The matcher names some font even for an unknown family, so its answer is tested: if it gives
// another family's file, listing that file under `family` finds nothing and the result is empty.
// The weight is not tested again, so a family with only a regular face still answers a bold
// request with that face.
std::string family_font_file_path(std::string_view family, FontWeight weight) {
    std::string file = font_file_path(family, weight);
    if (file.empty()) return file;
    // Whether fontconfig's cache lists that file under that family.
    PatternPtr pattern(FcPatternCreate());
    if (!pattern) return {};
    const std::string name(family);
    FcPatternAddString(pattern.get(), FC_FILE, reinterpret_cast<const FcChar8*>(file.c_str()));
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
    // The object set only chooses which properties the listing returns; here just the number of
    // hits counts.
    FcObjectSet* objects = FcObjectSetBuild(FC_FILE, nullptr);
    if (!objects) return {};
    // Unlike matching, listing substitutes nothing: a font has to agree with both the file and the
    // family.
    FcFontSet* found = FcFontList(nullptr, pattern.get(), objects);
    FcObjectSetDestroy(objects);
    const bool listed = found && found->nfont > 0;
    if (found) FcFontSetDestroy(found);
    return listed ? file : std::string();
}

}  // namespace corv
