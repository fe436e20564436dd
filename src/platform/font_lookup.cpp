#include "platform/font_lookup.h"

#include <fontconfig/fontconfig.h>

#include <cstdlib>
#include <memory>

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

}  // namespace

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
    return reinterpret_cast<const char*>(file);
}

std::string family_font_file_path(std::string_view family, FontWeight weight) {
    std::string file = font_file_path(family, weight);
    if (file.empty()) return file;
    // Whether fontconfig's cache lists that file under that family.
    PatternPtr pattern(FcPatternCreate());
    if (!pattern) return {};
    const std::string name(family);
    FcPatternAddString(pattern.get(), FC_FILE, reinterpret_cast<const FcChar8*>(file.c_str()));
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
    FcObjectSet* objects = FcObjectSetBuild(FC_FILE, nullptr);
    if (!objects) return {};
    FcFontSet* found = FcFontList(nullptr, pattern.get(), objects);
    FcObjectSetDestroy(objects);
    const bool listed = found && found->nfont > 0;
    if (found) FcFontSetDestroy(found);
    return listed ? file : std::string();
}

}  // namespace corv
