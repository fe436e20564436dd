#include "app/logo.h"

#include <gtest/gtest.h>

#include <vector>

namespace corv {
namespace {

TEST(Logo, TheEmbeddedImageIsA256PixelRgbaPng) {
    const auto png = embedded_logo_png();
    ASSERT_GT(png.size(), 8u);
    const auto image = decode_png(png);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 256);
    EXPECT_EQ(image->height, 256);
    // The corners lie outside the rounded tile: transparent; the middle is not.
    EXPECT_EQ(image->pixels[3], 0);
    const std::size_t middle = (128u * 256u + 128u) * 4u;
    EXPECT_EQ(image->pixels[middle + 3], 255);
}

TEST(Logo, BytesThatAreNoPngGiveNoImage) {
    const std::vector<unsigned char> junk = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    EXPECT_FALSE(decode_png(junk));
    EXPECT_FALSE(decode_png({}));
    const auto png = embedded_logo_png();
    EXPECT_FALSE(decode_png(png.first(png.size() / 2)));  // cut off
}

}  // namespace
}  // namespace corv
