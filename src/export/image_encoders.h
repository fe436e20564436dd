#pragma once
// Raster images to file bytes. RGBA images keep straight alpha; JPG and BMP
// take RGB images (see flatten_on_white). Failures carry the encoder's text.

#include <cstdint>
#include <string>

#include "export/raster_image.h"
#include "model/result.h"

namespace corv {

// Each channel (c x a + (255 - a) x 255) / 255, rounded down; alpha dropped.
// Null pixels when the memory cannot be had.
RasterImage flatten_on_white(const RasterImage& rgba);

// The resolution every file says, so that other programs size all formats
// alike: 96 dots per inch at scale 1, 192 at scale 2.
double image_dots_per_inch(const RasterImage& image);
std::uint32_t image_dots_per_metre(const RasterImage& image);

// Each with that resolution: PNG in pHYs, JPEG in its JFIF header, WebP
// (whose format has no field for it) in an EXIF chunk, TIFF and BMP in
// their headers.
Result<std::string> encode_png(const RasterImage& image);
Result<std::string> encode_jpeg(const RasterImage& rgb, int quality);
Result<std::string> encode_webp(const RasterImage& rgba);  // lossless, colours under alpha 0 kept
Result<std::string> encode_tiff(const RasterImage& rgba);
Result<std::string> encode_bmp(const RasterImage& rgb);    // 24 bits, bottom-up

}  // namespace corv
