#include "app/ui/canvas/cover_mask.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace corv {
namespace {

TEST(CoverMask, CoversSquaresByTheirPixelCentres) {
    // One pixel per point: a square's centre is what counts.
    CoverMask one({{0, 0}, {100, 50}}, 1.0f);
    one.cover({{10.4f, 10.4f}, {20.6f, 12.6f}});  // centres 10.5 .. 20.5 and 10.5 .. 12.5
    EXPECT_TRUE(one.covered({{10.5f, 10.5f}, {20.5f, 12.5f}}));
    EXPECT_TRUE(one.covered({{10.0f, 10.0f}, {21.0f, 13.0f}}));  // centres 10.5 .. 20.5 and 10.5 .. 12.5
    EXPECT_FALSE(one.covered({{10.0f, 10.0f}, {21.5f, 13.0f}}));  // reaches the centre 21.5
    EXPECT_FALSE(one.covered({{9.5f, 10.5f}, {12.0f, 11.0f}}));

    // Two pixels per point: centres a quarter point inside each square.
    CoverMask two({{0, 0}, {100, 50}}, 2.0f);
    two.cover({{10.25f, 10.25f}, {12.75f, 11.75f}});
    EXPECT_TRUE(two.covered({{10.25f, 10.25f}, {12.75f, 11.75f}}));
    EXPECT_FALSE(two.covered({{10.25f, 10.25f}, {13.25f, 11.75f}}));

    // Other densities go by whole squares.
    CoverMask odd({{0, 0}, {100, 50}}, 1.25f);
    odd.cover({{10.4f, 10.0f}, {20.6f, 12.0f}});
    EXPECT_TRUE(odd.covered({{11.1f, 10.1f}, {19.9f, 11.9f}}));
    EXPECT_FALSE(odd.covered({{10.9f, 10.1f}, {19.9f, 11.9f}}));
}

TEST(CoverMask, WideAndTallQueriesAgreeAndTheOutsideCountsAsCovered) {
    CoverMask m({{0.5f, 0.5f}, {300.5f, 200.5f}}, 1.0f);
    m.cover({{0, 0}, {300, 100}});
    m.cover({{100, 0}, {140, 200}});
    // Across word boundaries of both layouts.
    EXPECT_TRUE(m.covered({{0, 0}, {299, 99}}));
    EXPECT_TRUE(m.covered({{100, 0}, {139, 199}}));
    EXPECT_FALSE(m.covered({{100, 0}, {141, 199}}));
    EXPECT_FALSE(m.covered({{60, 60}, {70, 150}}));
    // Beyond the area (and the square around it) nothing is drawn.
    EXPECT_TRUE(m.covered({{-500, -500}, {-10, -10}}));
    EXPECT_TRUE(m.covered({{-500, 0}, {-2, 50}}));
    EXPECT_FALSE(m.covered({{-500, 0}, {50, 50}}));  // the square around the area is not covered
    m.cover({{-500, 0}, {50, 60}});
    EXPECT_TRUE(m.covered({{-500, 0}, {50, 50}}));
    // An inverted rectangle is the same rectangle.
    EXPECT_TRUE(m.covered({{299, 99}, {0, 0}}));
}

TEST(CoverMask, ValuesThatAreNotFiniteNeverCoverAndAreNeverCovered) {
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    CoverMask m({{0, 0}, {64, 64}}, 1.0f);
    m.cover({{nan, 0}, {64, 64}});
    m.cover({{0, 0}, {nan, 64}});
    EXPECT_FALSE(m.covered({{10, 10}, {11, 11}}));
    m.cover({{-inf, -inf}, {inf, inf}});
    EXPECT_TRUE(m.covered({{10, 10}, {11, 11}}));
    EXPECT_FALSE(m.covered({{nan, 10}, {11, 11}}));
    EXPECT_FALSE(m.covered({{10, 10}, {inf, 11}}));
    // An area that is not finite has no squares: nothing counts as covered.
    CoverMask none({{0, 0}, {inf, 10}}, 1.0f);
    none.cover({{0, 0}, {10, 10}});
    EXPECT_FALSE(none.covered({{1, 1}, {2, 2}}));
}

}  // namespace
}  // namespace corv
