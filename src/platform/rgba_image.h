#pragma once
// An image of unmultiplied 8-bit RGBA pixels, rows top to bottom.

#include <cstdint>
#include <vector>

namespace corv {

struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // width * height * 4 bytes
};

}  // namespace corv
