#pragma once
// The export formats: their labels, file extensions and which keep a
// transparent background.

#include <array>
#include <optional>
#include <string_view>

#include "app/settings.h"

namespace corv {

inline constexpr std::array<std::string_view, FORMAT_COUNT> FORMAT_LABELS = {
    "PNG", "JPG", "WebP", "BMP", "TIFF", "SVG", "PDF", "draw.io"};
inline constexpr std::array<std::string_view, FORMAT_COUNT> FORMAT_EXTENSIONS = {
    "png", "jpg", "webp", "bmp", "tiff", "svg", "pdf", "drawio"};

// Document units of empty space around exported files and clipboard images.
inline constexpr float EXPORT_MARGIN = 24.0f;
inline constexpr float COPY_MARGIN = 12.0f;
inline constexpr int JPEG_QUALITY = 92;
// The scale used when the stored one is no usable number.
inline constexpr float DEFAULT_EXPORT_SCALE = 2.0f;

inline constexpr std::size_t format_index(Format f) { return static_cast<std::size_t>(f); }
inline constexpr std::string_view format_label(Format f) { return FORMAT_LABELS[format_index(f)]; }
inline constexpr std::string_view format_extension(Format f) { return FORMAT_EXTENSIONS[format_index(f)]; }

// Png, Jpg, Webp, Bmp and Tiff.
bool is_raster_format(Format f);
bool supports_transparency(Format f);

// The format an extension (without its dot, any ASCII case) names.
std::optional<Format> format_from_extension(std::string_view extension);

// A scale that is a positive number, else DEFAULT_EXPORT_SCALE.
float usable_export_scale(float scale);

}  // namespace corv
