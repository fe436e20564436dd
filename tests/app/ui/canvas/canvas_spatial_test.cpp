#include "app/ui/canvas/canvas_spatial.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <vector>

namespace corv {
namespace {

TEST(SpatialGrid, FindsTheBoxesAQueryTouches) {
    std::vector<Rect> boxes;
    for (int i = 0; i < 40; ++i) {
        const float x = static_cast<float>(i % 8) * 200.0f, y = static_cast<float>(i / 8) * 150.0f;
        boxes.push_back({{x, y}, {x + 140, y + 64}});
    }
    const SpatialGrid grid(boxes);
    const auto hits = grid.query({{210, 160}, {220, 170}});  // inside box 9 only
    ASSERT_TRUE(hits);
    EXPECT_NE(std::find(hits->begin(), hits->end(), 9u), hits->end());
    for (std::uint32_t i : *hits) EXPECT_LT(i, boxes.size());
}

TEST(SpatialGrid, BoxesFartherApartThanTheFloatRange) {
    // Each box is finite, but their spread (6e38) is not a float.
    const float big = 3e38f, nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<Rect> boxes = {{{-big, -big}, {-big + 100, -big + 100}},
                                     {{big - 100, big - 100}, {big, big}},
                                     {{0, 0}, {10, 10}},
                                     {{nan, 0}, {1, 1}}};
    const SpatialGrid grid(boxes);
    for (std::uint32_t self = 0; self < 3; ++self) {
        const auto hits = grid.query(boxes[self]);
        if (!hits) continue;  // walking every item is always allowed
        // The box itself and the one that is not finite.
        EXPECT_NE(std::find(hits->begin(), hits->end(), self), hits->end());
        EXPECT_NE(std::find(hits->begin(), hits->end(), 3u), hits->end());
    }
}

}  // namespace
}  // namespace corv
