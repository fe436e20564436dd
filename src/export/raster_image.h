#pragma once
// An image of 8-bit channels as the renderer leaves it and the encoders take
// it: rows top to bottom, no gap between rows.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>

namespace corv {

struct FreeDeleter {
    void operator()(std::uint8_t* p) const { std::free(p); }
};
using PixelBuffer = std::unique_ptr<std::uint8_t[], FreeDeleter>;

struct RasterImage {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int channels = 4;    // 4: red, green, blue, straight alpha; 3: red, green, blue
    float scale = 1.0f;  // pixels per document unit, for resolution tags
    PixelBuffer pixels;

    std::size_t size_bytes() const { return std::size_t{width} * height * static_cast<std::size_t>(channels); }
    std::span<std::uint8_t> bytes() { return {pixels.get(), size_bytes()}; }
    std::span<const std::uint8_t> bytes() const { return {pixels.get(), size_bytes()}; }
};

// A buffer of `size` bytes, all zero (fill 0) or all `fill`; null when the
// memory cannot be had.
PixelBuffer allocate_pixels(std::size_t size, std::uint8_t fill);
// A buffer of `size` bytes left as the allocator hands it out; null when the
// memory cannot be had.
PixelBuffer allocate_pixels_uninitialised(std::size_t size);

}  // namespace corv
