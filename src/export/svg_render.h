#pragma once
// SVG text to pixels and to PDF, through the SVG renderer on the export
// thread with the export fonts.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "export/raster_image.h"
#include "model/result.h"
#include "model/types.h"

namespace corv {

struct RasterOptions {
    float scale = 2.0f;
    float margin = 24.0f;
    bool transparent = false;
};

// The longest side of a rendered image; larger requests are scaled down.
inline constexpr float MAX_IMAGE_SIDE = 16000.0f;

// The same text in both languages.
inline constexpr const char* IMAGE_TOO_LARGE = "Bild zu groß";

// The diagram (or the selected nodes) as straight-alpha RGBA pixels.
Result<RasterImage> render_raster(const Doc& doc, std::optional<std::span<const Id>> selection,
                                  const RasterOptions& options);

// An SVG text at `scale` (capped to MAX_IMAGE_SIDE). Opaque images start
// from white, so that no pixel stays partly transparent where the SVG's own
// background does not reach it exactly. Large images are drawn in bands of
// rows on several threads, each band from the elements that reach it;
// `parts` sets the number of bands (0: by size and threads), for tests.
Result<RasterImage> render_svg_raster(std::string_view svg, float scale, bool transparent, std::size_t parts = 0);

// An SVG text as a one-page PDF of its size (one unit per point), with the
// text in embedded font subsets.
Result<std::string> render_svg_pdf(std::string_view svg);

// The renderer's premultiplied, native-endian ARGB words to straight RGBA
// bytes, in place: each colour channel min(255, floor(c x 255 / a + 0.5)),
// a pixel of alpha 0 all zero.
void straight_rgba_in_place(std::uint8_t* data, std::size_t pixels);

// The pixel size an SVG of this size gets at `scale`: the scale capped so that
// no side exceeds MAX_IMAGE_SIDE, each side rounded up. Sides are saturated
// to 32 bits; a side of 0 is returned as it is.
struct PixelSize {
    double scale;
    double width, height;
};
PixelSize raster_size(double svg_width, double svg_height, double scale);

}  // namespace corv
