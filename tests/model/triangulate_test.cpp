/*
 * Checks that outlines are split into index triangles by a plain fan and by ear clipping, and that
 * the fan mask agrees with which outlines need which. Small outlines are compared index by index,
 * since their order is fixed. Real shape outlines are judged by area: the triangles' summed areas
 * must equal the outline's own, which fails as soon as triangles overlap or spill into a notch.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "model/shape_geometry.h"
#include "model/triangulate.h"

namespace corv {
namespace {

// Shoelace sum over the edges, where the modulo adds the closing edge from the last point to the
// first. The absolute value makes the result the same for either winding.
float area(const std::vector<Vec2>& p) {
    float s = 0.0f;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const Vec2 a = p[i], b = p[(i + 1) % p.size()];
        s += a.x * b.y - b.x * a.y;
    }
    return std::abs(s) * 0.5f;
}

// Adds up absolute areas, so overlapping triangles count twice and any part outside the outline
// counts too. An excess over area(p) therefore reveals a bad split.
float covered(const std::vector<Vec2>& p, const std::vector<Triangle>& tris) {
    float s = 0.0f;
    for (const Triangle& t : tris) s += area({p[t[0]], p[t[1]], p[t[2]]});
    return s;
}

TEST(FanTriangles, FromTheFirstPoint) {
    EXPECT_EQ(fan_triangles(5), (std::vector<Triangle>{{0, 1, 2}, {0, 2, 3}, {0, 3, 4}}));
    EXPECT_TRUE(fan_triangles(2).empty());
    EXPECT_EQ(fan_triangles(3), (std::vector<Triangle>{{0, 1, 2}}));
}

TEST(EarClip, ClipsTheFirstEarThenFansTheRest) {
    // A dart: positive area sum, so the work list runs 0..3; the corner at
    // point 0 is the first ear, the remaining three close as a fan.
    const std::vector<Vec2> dart = {{0, 0}, {10, 5}, {0, 10}, {3, 5}};
    // Both triangles have area 17.5, together the dart's 35. A fan from point 0 would give 50 + 15
    // = 65, because it crosses the notch at point 3.
    EXPECT_EQ(ear_clip_triangles(dart), (std::vector<Triangle>{{3, 0, 1}, {1, 2, 3}}));
}

TEST(EarClip, TriangleAndDegenerateInput) {
    const std::vector<Vec2> tri = {{0, 0}, {10, 0}, {0, 10}};
    EXPECT_EQ(ear_clip_triangles(tri), (std::vector<Triangle>{{0, 1, 2}}));
    const std::vector<Vec2> ccw = {{0, 0}, {0, 10}, {10, 0}};
    // These points have a negative area sum, so the work list runs backwards and the indices come
    // out as 2, 1, 0.
    EXPECT_EQ(ear_clip_triangles(ccw), (std::vector<Triangle>{{2, 1, 0}}));
    EXPECT_TRUE(ear_clip_triangles(std::vector<Vec2>{{0, 0}, {1, 1}}).empty());
    // All points on one line: no ear anywhere, the rest is fanned.
    const std::vector<Vec2> line = {{0, 0}, {1, 0}, {2, 0}, {3, 0}};
    EXPECT_EQ(ear_clip_triangles(line).size(), 2u);
}

TEST(EarClip, ConcaveOutlinesStayInsideTheirNotches) {
    const Rect box{{0, 0}, {100, 96}};
    for (Shape shape : {Shape::Star, Shape::Arrow, Shape::Chevron, Shape::Cloud, Shape::Document}) {
        SCOPED_TRACE(SHAPE_NAMES[index_of(shape)]);
        const Polygon outline = shape_outline(shape, box);
        const std::vector<Triangle> tris = ear_clip_triangles(outline);
        // A simple polygon of n points always splits into n - 2 triangles, so a corner skipped or
        // clipped twice shows here.
        EXPECT_EQ(tris.size(), outline.size() - 2);
        EXPECT_NEAR(covered(outline, tris), area(outline), area(outline) * 1e-4f);
    }
    // The same star as a fan covers its notches too.
    const Polygon star = shape_outline(Shape::Star, box);
    EXPECT_GT(covered(star, fan_triangles(star.size())), area(star) * 1.2f);
}

TEST(EarClip, SameTrianglesInEitherWinding) {
    const Polygon star = shape_outline(Shape::Star, {{0, 0}, {100, 96}});
    Polygon reversed(star.rbegin(), star.rend());
    // Point i of one outline is point n - 1 - i of the other, so indices can't be compared.
    // Coordinates can, once the corners in each triangle and then the triangles themselves are
    // sorted. Exact float equality works because the coordinates are copied, not computed.
    const auto as_points = [](const Polygon& p, const std::vector<Triangle>& tris) {
        std::vector<std::array<std::pair<float, float>, 3>> out;
        for (const Triangle& t : tris) {
            std::array<std::pair<float, float>, 3> tri;
            for (int k = 0; k < 3; ++k) tri[k] = {p[t[k]].x, p[t[k]].y};
            std::sort(tri.begin(), tri.end());
            out.push_back(tri);
        }
        std::sort(out.begin(), out.end());
        return out;
    };
    EXPECT_EQ(as_points(star, ear_clip_triangles(star)),
              as_points(reversed, ear_clip_triangles(reversed)));
}

TEST(FanShapes, MaskPicksTheConvexOutlines) {
    for (Shape s : {Shape::Rect, Shape::Ellipse, Shape::Cylinder, Shape::Note, Shape::Person, Shape::Text})
        EXPECT_TRUE(is_fan_shape(s)) << SHAPE_NAMES[index_of(s)];
    // The same five outlines that the notch test above sends through ear clipping.
    for (Shape s : {Shape::Document, Shape::Cloud, Shape::Star, Shape::Arrow, Shape::Chevron})
        EXPECT_FALSE(is_fan_shape(s)) << SHAPE_NAMES[index_of(s)];
}

}  // namespace
}  // namespace corv
