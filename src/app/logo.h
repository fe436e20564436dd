#pragma once
// The program logo: a 256 x 256 RGBA PNG compiled into the binary (from
// assets/logo.png), the window icon and the "logo" texture.

#include <optional>
#include <span>

#include "platform/rgba_image.h"

namespace corv {

// The PNG file's bytes.
std::span<const unsigned char> embedded_logo_png();

// A PNG decoded to unmultiplied 8-bit RGBA pixels; none when it cannot be read.
std::optional<RgbaImage> decode_png(std::span<const unsigned char> bytes);

}  // namespace corv
