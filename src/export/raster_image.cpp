#include "export/raster_image.h"

#include <cstring>

namespace corv {

PixelBuffer allocate_pixels(std::size_t size, std::uint8_t fill) {
    if (size == 0) size = 1;
    // calloc hands out pages the system zeroes lazily: cheap for huge images.
    void* p = fill == 0 ? std::calloc(size, 1) : std::malloc(size);
    if (!p) return nullptr;
    if (fill != 0) std::memset(p, fill, size);
    return PixelBuffer(static_cast<std::uint8_t*>(p));
}

PixelBuffer allocate_pixels_uninitialised(std::size_t size) {
    return PixelBuffer(static_cast<std::uint8_t*>(std::malloc(size == 0 ? 1 : size)));
}

}  // namespace corv
