#pragma once
// Raster images to file bytes. RGBA images keep straight alpha; JPG and BMP
// take RGB images (see flatten_on_white). Failures carry the encoder's text.

#include <string>

#include "export/raster_image.h"
#include "model/result.h"

namespace corv {

// Each channel (c x a + (255 - a) x 255) / 255, rounded down; alpha dropped.
// Null pixels when the memory cannot be had.
RasterImage flatten_on_white(const RasterImage& rgba);

Result<std::string> encode_png(const RasterImage& image);
Result<std::string> encode_jpeg(const RasterImage& rgb, int quality);
Result<std::string> encode_webp(const RasterImage& rgba);   // lossless, colours under alpha 0 kept
Result<std::string> encode_tiff(const RasterImage& rgba);   // with its resolution
Result<std::string> encode_bmp(const RasterImage& rgb);     // 24 bits, bottom-up

}  // namespace corv
