/*
 * Checks the simplified outline of a node against its core, a rectangle that must lie wholly
 * within that outline. Each test builds a shape outline, runs node_lod on the scene node and then
 * asks lod_core for the rectangle of the same node. A point-in-polygon helper serves as an
 * independent judge.
 */
#include "app/ui/canvas/node_lod.h"

#include <gtest/gtest.h>

#include <cmath>

#include "model/shape_geometry.h"
#include "model/triangulate.h"

namespace corv {
namespace {

// Crossing rule; points on the outline count as outside.
bool strictly_inside(const Polygon& p, Vec2 q) {
    // Each crossing of a ray from q toggles the result, so an odd number of crossings means
    // inside. The index j trails i and starts at the last point, which includes the closing edge.
    bool in = false;
    for (std::size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
        const Vec2 a = p[i], b = p[j];
        const double cross = static_cast<double>(b.x - a.x) * (q.y - a.y) - static_cast<double>(b.y - a.y) * (q.x - a.x);
        // A zero cross product puts q on the line through a and b; the range checks limit that to
        // the segment itself.
        const bool on = std::abs(cross) < 1e-9 && std::min(a.x, b.x) <= q.x && q.x <= std::max(a.x, b.x) &&
                        std::min(a.y, b.y) <= q.y && q.y <= std::max(a.y, b.y);
        if (on) return false;
        // The first comparison counts a shared corner once and skips horizontal edges, which also
        // keeps the division from having a zero divisor.
        if ((a.y > q.y) != (b.y > q.y) && q.x < (b.x - a.x) * (q.y - a.y) / (b.y - a.y) + a.x) in = !in;
    }
    return in;
}

TEST(NodeLod, TheCoreLiesInsideTheFilledOutlineOfEveryShape) {
    for (std::size_t k = 0; k < SHAPE_COUNT; ++k) {
        const Shape shape = static_cast<Shape>(k);
        for (const Rect box : {Rect{{0, 0}, {140, 80}}, Rect{{-30, 10}, {-10, 170}}, Rect{{5, 5}, {265, 25}},
                               Rect{{100, 60}, {0, 0}}}) {
            for (const float merge : {0.0f, 2.0f, 9.0f}) {
                SceneNode s;
                s.outline = shape_outline(shape, box);
                const NodeLod& lod = node_lod(s, is_fan_shape(shape), merge, merge * 0.2f);
                const std::optional<Rect> core = lod_core(s, box, is_fan_shape(shape));
                // A shape may have no core at a given size, and then there is nothing to check.
                if (!core) continue;
                const std::string what = std::string(SHAPE_NAMES[k]) + " merge " + std::to_string(merge);
                // Corners, edge midpoints and the centre of the core.
                for (const float fx : {0.0f, 0.5f, 1.0f})
                    for (const float fy : {0.0f, 0.5f, 1.0f}) {
                        // The nine samples include the core's own corners, so even those may not
                        // touch the outline.
                        const Vec2 q{core->min.x + fx * core->width(), core->min.y + fy * core->height()};
                        EXPECT_TRUE(strictly_inside(lod.outline, q)) << what << " at " << q.x << ", " << q.y;
                    }
                // No outline point inside the core.
                for (Vec2 p : lod.outline)
                    EXPECT_FALSE(p.x > core->min.x && p.x < core->max.x && p.y > core->min.y && p.y < core->max.y)
                        << what;
            }
        }
    }
}

TEST(NodeLod, TheCoreOfARectangleIsNearlyItsBoxAndThatOfADiamondHalfOfIt) {
    const Rect box{{0, 0}, {140, 80}};
    SceneNode rect, diamond;
    rect.outline = shape_outline(Shape::Rect, box);
    diamond.outline = shape_outline(Shape::Diamond, box);
    node_lod(rect, true, 0.5f, 0.0f);
    node_lod(diamond, true, 0.5f, 0.0f);
    const std::optional<Rect> a = lod_core(rect, box, true), b = lod_core(diamond, box, true);
    ASSERT_TRUE(a && b);
    EXPECT_NEAR(a->width(), 140.0f, 0.2f);
    EXPECT_NEAR(a->height(), 80.0f, 0.2f);
    // Half the box is the limit for a diamond: a core corner 35 right and 20 down from the centre
    // gives 35/70 + 20/40 = 1, which is exactly on the slanted edge.
    EXPECT_NEAR(b->width(), 70.0f, 0.2f);
    EXPECT_NEAR(b->height(), 40.0f, 0.2f);
    // A box without area has no core.
    SceneNode flat;
    flat.outline = shape_outline(Shape::Rect, {{0, 0}, {140, 0}});
    node_lod(flat, true, 0.5f, 0.0f);
    EXPECT_FALSE(lod_core(flat, {{0, 0}, {140, 0}}, true));
}

}  // namespace
}  // namespace corv
