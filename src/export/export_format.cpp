/*
 * Sorts formats by what they can hold, maps a typed extension to its format and replaces an
 * unusable scale by the default.
 */
#include "export/export_format.h"

#include <cmath>
#include <string>

namespace corv {

bool is_raster_format(Format f) {
    return f == Format::Png || f == Format::Jpg || f == Format::Webp || f == Format::Bmp ||
           f == Format::Tiff;
}

bool supports_transparency(Format f) {
    return f == Format::Png || f == Format::Webp || f == Format::Tiff || f == Format::Svg;
}

std::optional<Format> format_from_extension(std::string_view extension) {
    std::string lower(extension);
    // Only A to Z are folded, so the result does not depend on the locale and bytes of UTF-8 names
    // stay as they are.
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    struct Entry {
        std::string_view ext;
        Format format;
    };
    // Compared with the lowered text, so every entry must be lower case; several spellings may
    // share a format.
    static constexpr Entry TABLE[] = {
        {"png", Format::Png},   {"jpg", Format::Jpg},   {"jpeg", Format::Jpg},
        {"webp", Format::Webp}, {"bmp", Format::Bmp},   {"tif", Format::Tiff},
        {"tiff", Format::Tiff}, {"svg", Format::Svg},   {"pdf", Format::Pdf},
        {"drawio", Format::Drawio}, {"xml", Format::Drawio},
    };
    for (const Entry& e : TABLE) {
        if (e.ext == lower) return e.format;
    }
    return std::nullopt;
}

float usable_export_scale(float scale) {
    return std::isnan(scale) || !(scale > 0.0f) ? DEFAULT_EXPORT_SCALE : scale;
}

}  // namespace corv
