/*
 * Checks the geometry of each diagram shape in two ways: tables of hand-worked points, and literal
 * rebuilds of the curved outlines that must agree with the library's results. The table tests pass
 * a box to the function under test and compare selected points within a small tolerance, using
 * shared helpers that label failures. The rebuild tests call cosine and sine for each point and
 * then compare exactly, so the order of float operations in the rebuild matters as much as the
 * formula. Further cases cover text areas, corner radii, inner lines, collapsed or mirrored boxes,
 * and display names, which depend on a global language setting.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>

#include "model/shape_geometry.h"
#include "model/ui_lang.h"

namespace corv {
namespace {

// The corners are taken as given and not sorted, so box(100, 50, 0, 0) makes a mirrored box with
// negative width and height, which some tests rely on.
Rect box(float x0, float y0, float x1, float y1) { return {{x0, y0}, {x1, y1}}; }

// Allows 1e-4 of rounding error per coordinate, enough for the hand-worked values. A miss doesn't
// end the test, so a single run reports each bad point of a table.
void expect_point(Vec2 got, Vec2 want, const std::string& where) {
    EXPECT_NEAR(got.x, want.x, 1e-4f) << where;
    EXPECT_NEAR(got.y, want.y, 1e-4f) << where;
}

// One row pins the total number of points and one position. The pair matters because a wrong
// starting point or direction would keep the count but move the point at the index.
struct OutlineCase {
    Shape shape;
    Rect box;
    std::size_t count;
    std::size_t index;  // one point of the outline worth pinning
    Vec2 point;
};

TEST(ShapeOutline, PointCountsAndKeyPoints) {
    // On this box W is 100 and H is 50, so the centre is (50, 25). The minima noted beside the
    // rows are worked out from these sizes.
    const Rect r100 = box(0, 0, 100, 50);
    const OutlineCase cases[] = {
        {Shape::Rect, r100, 4, 2, {100, 50}},
        {Shape::Subprocess, r100, 4, 3, {0, 50}},
        {Shape::Text, r100, 4, 1, {100, 0}},
        {Shape::Ellipse, r100, 64, 0, {50, 0}},
        {Shape::Ellipse, r100, 64, 16, {100, 25}},  // a quarter turn on, the right end
        {Shape::Circle, r100, 64, 32, {50, 50}},
        {Shape::Diamond, r100, 4, 1, {100, 25}},
        // s = min(20, 30)
        {Shape::Parallelogram, r100, 4, 0, {20, 0}},
        {Shape::Parallelogram, r100, 4, 2, {80, 50}},
        // wavy bottom from the right: k = 0 at x1, k = 24 at x0, both at 0.88 × H
        {Shape::Document, r100, 27, 2, {100, 44}},
        {Shape::Document, r100, 27, 26, {0, 44}},
        {Shape::Document, r100, 27, 8, {100 - 100.0f / 4, 44 + 3.5f}},  // t = 1/4, sin = 1
        // ry = min(6, 25, 16) = 6: top arc from the left end, bottom arc from the right end
        {Shape::Cylinder, r100, 50, 0, {0, 6}},
        {Shape::Cylinder, r100, 50, 12, {50, 0}},
        {Shape::Cylinder, r100, 50, 25, {100, 44}},
        {Shape::Cylinder, r100, 50, 37, {50, 50}},
        // d = min(20, 25)
        {Shape::Hexagon, r100, 6, 1, {80, 0}},
        {Shape::Hexagon, r100, 6, 5, {0, 25}},
        {Shape::Triangle, r100, 3, 0, {50, 0}},
        {Shape::ManualInput, r100, 4, 0, {0, 14}},
        // f = min(15, 20, 18)
        {Shape::Note, r100, 5, 1, {85, 0}},
        {Shape::Note, r100, 5, 2, {100, 15}},
        {Shape::Note, box(0, 0, 140, 90), 5, 1, {122, 0}},  // min(27, 28, 18)
        {Shape::Note, box(0, 0, 40, 90), 5, 2, {40, 8}},    // min(27, 8, 18)
        // k = 0.86 + 0.14 × |sin(0.4 − 2π)| at the top
        {Shape::Cloud, r100, 120, 0, {50, 25 - (0.86f + 0.14f * std::fabs(std::sin(0.4f))) * 25}},
        {Shape::Star, box(0, 0, 100, 96), 10, 0, {50, 0}},
        {Shape::Star, box(0, 0, 100, 96), 10, 5, {50, 73.776f}},
        // e = min(52.5, 48), t = 13.2
        {Shape::Arrow, box(0, 0, 150, 60), 7, 1, {102, 13.2f}},
        {Shape::Arrow, box(0, 0, 150, 60), 7, 3, {150, 30}},
        {Shape::Arrow, box(0, 0, 150, 60), 7, 6, {0, 46.8f}},
        // d = min(25, 25)
        {Shape::Chevron, r100, 6, 1, {75, 0}},
        {Shape::Chevron, r100, 6, 5, {25, 25}},
        // rounded shapes: radius 10 on 140 × 64, first point at the end of the top edge
        {Shape::Rounded, box(0, 0, 140, 64), 36, 0, {130, 0}},
        {Shape::Rounded, box(0, 0, 140, 64), 36, 8, {140, 10}},
        {Shape::Rounded, box(0, 0, 140, 20), 36, 8, {140, 6}},  // min(6, 10)
        {Shape::Person, box(0, 0, 140, 64), 36, 35, {10, 0}},
        // H ÷ 2 = 26: the ends are half circles
        {Shape::Terminator, box(0, 0, 140, 52), 36, 8, {140, 26}},
        {Shape::Terminator, box(0, 0, 140, 52), 36, 35, {26, 0}},
    };
    for (const OutlineCase& c : cases) {
        const Polygon p = shape_outline(c.shape, c.box);
        const std::string where = std::string(SHAPE_NAMES[index_of(c.shape)]) + " #" + std::to_string(c.index);
        // Must stop the test on a wrong count, because the next line indexes the polygon without a
        // check of its own.
        ASSERT_EQ(p.size(), c.count) << where;
        expect_point(p[c.index], c.point, where);
    }
}

// With y growing downwards, top left, top right, bottom right, bottom left runs clockwise on
// screen. The comparison is exact because the corners are copied coordinates with nothing to
// round.
TEST(ShapeOutline, RectIsTheFourCornersClockwise) {
    const Polygon p = shape_outline(Shape::Rect, box(0, 0, 100, 50));
    EXPECT_EQ(p, (Polygon{{0, 0}, {100, 0}, {100, 50}, {0, 50}}));
}

// The outline is closed implicitly: a last point equal to the first would give an edge of zero
// length. Real neighbours are well apart here, since one step of 1/64 turn from the top moves x by
// about 4.9.
TEST(ShapeOutline, EllipseDoesNotRepeatItsFirstPoint) {
    const Polygon p = shape_outline(Shape::Ellipse, box(0, 0, 100, 50));
    for (std::size_t i = 1; i < p.size(); ++i)
        EXPECT_GT(std::hypot(p[i].x - p[0].x, p[i].y - p[0].y), 1.0f) << i;
}

TEST(ShapeOutline, StarTipsStayInsideTheBox) {
    const Polygon p = shape_outline(Shape::Star, box(0, 0, 100, 96));
    // Tip 4 lies at 4 × 36 − 90 = 54 degrees, whose sine is cos 36 and whose cosine is sin 36. The
    // centre and the radius are both 0.53 × 96 = 50.88, so the tip is at y of about 92.04, short
    // of 96.
    const float lowest_tip = 0.53f * 96 * (1 + std::cos(36.0f * 3.14159265f / 180.0f));
    expect_point(p[4], {50 + 50 * std::sin(36.0f * 3.14159265f / 180.0f), lowest_tip}, "tip 4");
    for (const Vec2& v : p) EXPECT_LT(v.y, 96.0f);
}

TEST(ShapeOutline, ZeroAndMirroredBoxesDoNotFail) {
    // Walks the enum by number, which needs the values to run from 0 to SHAPE_COUNT − 1 without
    // gaps. A new shape is then covered without a change here.
    for (std::size_t s = 0; s < SHAPE_COUNT; ++s) {
        const Shape shape = static_cast<Shape>(s);
        // With no width or height each point must fall on (5, 5), so even lengths with a fixed
        // upper limit, such as a corner radius of 10, have to shrink to 0 with the box.
        for (const Vec2& v : shape_outline(shape, box(5, 5, 5, 5))) {
            EXPECT_FLOAT_EQ(v.x, 5) << SHAPE_NAMES[s];
            EXPECT_FLOAT_EQ(v.y, 5) << SHAPE_NAMES[s];
        }
        // For a mirrored box only finite coordinates are required; where the points lie is left
        // open.
        for (const Vec2& v : shape_outline(shape, box(100, 50, 0, 0))) {
            EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y)) << SHAPE_NAMES[s];
        }
    }
}

// The constructions written out literally, with cos and sin called per point
// (through a volatile, so that nothing is folded at build time).
float run_cos(float t) {
    const volatile float v = t;
    // A float argument selects the float overload, so the result is rounded as a float cosine and
    // not as a double one narrowed afterwards. The bit comparisons depend on that.
    return std::cos(static_cast<float>(v));
}
float run_sin(float t) {
    const volatile float v = t;
    return std::sin(static_cast<float>(v));
}
// Since y grows downwards, t = −π/2 is the top, 0 the right end, π/2 the bottom and π the left
// end, and a rising t runs clockwise on screen.
Vec2 arc(float ex, float ey, float rx, float ry, float t) { return {ex + rx * run_cos(t), ey + ry * run_sin(t)}; }

// Covers just the shapes whose points come from cosine and sine and returns an empty polygon for
// the others. Regrouping a formula here, even into a mathematically equal one, can change the last
// bit and fail the comparison.
Polygon literal_outline(Shape shape, const Rect& b) {
    constexpr float PI = std::numbers::pi_v<float>;
    const float x0 = b.min.x, y0 = b.min.y, x1 = b.max.x, y1 = b.max.y;
    const float W = x1 - x0, H = y1 - y0, cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    Polygon p;
    switch (shape) {
    case Shape::Ellipse:
        // Starts at the top and takes 64 steps without the closing one. At i = 16 the angle is 0,
        // which gives the right end (x1, cy).
        for (int i = 0; i < 64; ++i) p.push_back(arc(cx, cy, W / 2, H / 2, i * (2 * PI) * (1.0f / 64) - PI / 2));
        break;
    case Shape::Document:
        p = {{x0, y0}, {x1, y0}};
        // Both ends are included, so 25 wave points follow the two top corners, 27 in all. On 100
        // × 50, k = 6 gives t = 1/4 and sine 1, hence y = 44 + 3.5 = 47.5 at index 8.
        for (int k = 0; k <= 24; ++k) {
            const float t = k / 24.0f;
            p.push_back({x1 - t * W, y0 + 0.88f * H + 0.07f * H * run_sin(2 * PI * t)});
        }
        break;
    case Shape::Cylinder: {
        const float ry = std::fmin(std::fmin(0.12f * H, 0.25f * W), 16.0f);
        // The top arc runs from the left end over the top to the right, then the bottom arc comes
        // back from right to left. The straight sides are simply the gaps between the two arcs, so
        // their order can't be swapped.
        for (int k = 0; k <= 24; ++k) p.push_back(arc(cx, y0 + ry, W / 2, ry, PI + k * PI / 24));
        for (int k = 0; k <= 24; ++k) p.push_back(arc(cx, y1 - ry, W / 2, ry, k * PI / 24));
        break;
    }
    case Shape::Cloud:
        for (int i = 0; i < 120; ++i) {
            const float t = i * (2 * PI) / 120 - PI / 2;
            // The factor moves between 0.86 and 1. The absolute sine of 4t repeats every π/4, so
            // one full turn has eight bulges.
            const float k = 0.86f + 0.14f * std::fabs(run_sin(4 * t + 0.4f));
            p.push_back({cx + k * (W / 2) * run_cos(t), cy + k * (H / 2) * run_sin(t)});
        }
        break;
    case Shape::Star:
        for (int j = 0; j < 10; ++j) {
            const float t = (j * 36.0f - 90.0f) * (PI / 180);
            // Even points are the tips and odd ones the notches at 0.45 of the radius. On 100 ×
            // 96, j = 5 points straight down: 50.88 + 0.45 × 50.88 = 73.776.
            if (j % 2 == 0) p.push_back(arc(cx, y0 + 0.53f * H, W / 2, 0.53f * H, t));
            else p.push_back(arc(cx, y0 + 0.53f * H, 0.45f * W / 2, 0.45f * 0.53f * H, t));
        }
        break;
    case Shape::Rounded: {
        // The outer maximum keeps the radius from going negative on a mirrored box. On the box
        // that is 0.5 wide and almost a million tall, W / 2 wins and r is 0.25.
        const float r = std::fmax(0.0f, std::fmin(std::fmin(std::fmin(0.3f * H, 10.0f), W / 2), H / 2));
        // The centres run top right, bottom right, bottom left, top left and pair by index with
        // the start angles below, so both arrays must change together. Each corner adds nine
        // points over a quarter turn, 36 in all.
        const Vec2 centres[4] = {{x1 - r, y0 + r}, {x1 - r, y1 - r}, {x0 + r, y1 - r}, {x0 + r, y0 + r}};
        const float starts[4] = {-PI / 2, 0, PI / 2, PI};
        for (int a = 0; a < 4; ++a)
            for (int i = 0; i < 9; ++i) p.push_back(arc(centres[a].x, centres[a].y, r, r, starts[a] + i * PI / 16));
        break;
    }
    default: break;
    }
    return p;
}

TEST(ShapeOutline, TablesGiveTheBitsOfTheLiteralConstruction) {
    // Beside the plain box, one has negative and fractional coordinates and one is extremely
    // narrow and tall, so that rounding and each side of the minima come into play.
    const Rect boxes[] = {box(0, 0, 100, 50), box(-37.25f, 12.5f, 211.0f, 96.75f), box(3, 4, 3.5f, 1e6f)};
    for (Shape shape : {Shape::Ellipse, Shape::Document, Shape::Cylinder, Shape::Cloud, Shape::Star, Shape::Rounded}) {
        for (const Rect& b : boxes) {
            const Polygon got = shape_outline(shape, b), want = literal_outline(shape, b);
            ASSERT_EQ(got.size(), want.size()) << SHAPE_NAMES[index_of(shape)];
            for (std::size_t i = 0; i < got.size(); ++i) {
                // Comparing the bit patterns catches a difference in the last digit and also tells
                // −0 from +0, which compare equal as floats.
                EXPECT_EQ(std::bit_cast<std::uint32_t>(got[i].x), std::bit_cast<std::uint32_t>(want[i].x))
                    << SHAPE_NAMES[index_of(shape)] << " #" << i;
                EXPECT_EQ(std::bit_cast<std::uint32_t>(got[i].y), std::bit_cast<std::uint32_t>(want[i].y))
                    << SHAPE_NAMES[index_of(shape)] << " #" << i;
            }
        }
    }
}

TEST(PersonPartsAndLip, TablesGiveTheBitsOfTheLiteralConstruction) {
    constexpr float PI = std::numbers::pi_v<float>;
    const Rect b = box(-12.5f, 7.25f, 190.0f, 71.0f);
    // Here 0.16 × 202.5 = 32.4 and 0.32 × 63.75 = 20.4, so the height decides and e is 20.4.
    const float e = std::fmin(0.16f * (b.max.x - b.min.x), 0.32f * (b.max.y - b.min.y));
    const float px = b.min.x + 10 + e, cy = (b.min.y + b.max.y) / 2;
    Polygon head, shoulders;
    for (int k = 0; k < 24; ++k) head.push_back(arc(px, cy - 0.32f * e, 0.38f * e, 0.38f * e, k * (2 * PI) / 24));
    // From π to 2π the arc passes over the top, from the left end to the right. Both ends are
    // included, which makes 21 points, while the closed head has 24 without a repeat.
    for (int k = 0; k <= 20; ++k) shoulders.push_back(arc(px, cy + 0.85f * e, 0.72f * e, 0.62f * e, PI + k * PI / 20));
    EXPECT_EQ(person_parts(Shape::Person, b), (std::vector<Polygon>{head, shoulders}));

    const float W = b.max.x - b.min.x, H = b.max.y - b.min.y;
    const float ry = std::fmin(std::fmin(0.12f * H, 0.25f * W), 16.0f);
    Polyline lip;
    // The lip is the lower half of the cap's ellipse. It shares centre and radii with the
    // outline's top arc, so the two meet at the left and right ends.
    for (int k = 0; k <= 24; ++k) lip.push_back(arc((b.min.x + b.max.x) / 2, b.min.y + ry, W / 2, ry, k * PI / 24));
    EXPECT_EQ(shape_decorations(Shape::Cylinder, b), std::vector<Polyline>{lip});
}

struct RadiusCase {
    Rect box;
    float asked;
    float used;
};

TEST(RoundedRectOutline, RadiusIsClampedIntoTheBox) {
    const RadiusCase cases[] = {
        {box(0, 0, 40, 20), 100, 10},
        {box(0, 0, 40, 20), -5, 0},
        {box(0, 0, 40, 20), 4, 4},
        // a mirrored box has a negative bound: the radius becomes 0, not negative
        {box(40, 20, 0, 0), 4, 0},
        {box(0, 20, 40, 0), 100, 0},
    };
    for (const RadiusCase& c : cases) {
        EXPECT_FLOAT_EQ(clamp_corner_radius(c.asked, c.box), c.used) << c.asked;
        // Receives the radius as asked for, not the clamped one, so this also shows that the
        // outline does the clamping itself.
        const Polygon p = rounded_rect_outline(c.box, c.asked);
        ASSERT_EQ(p.size(), 36u);
        // arc 1 ends at the top of the right edge, r below the corner
        expect_point(p[8], {c.box.max.x, c.box.min.y + c.used}, "arc 1 end");
    }
}

TEST(RoundedRectOutline, ZeroRadiusMeetsInTheCorners) {
    // At radius 0 the 36 points stay, nine on each corner, so i / 9 names the corner. The count is
    // the same for any radius.
    const Polygon p = rounded_rect_outline(box(0, 0, 40, 20), -5);
    const Vec2 corners[4] = {{40, 0}, {40, 20}, {0, 20}, {0, 0}};
    for (std::size_t i = 0; i < p.size(); ++i) expect_point(p[i], corners[i / 9], std::to_string(i));
}

TEST(ShapeCornerRadius, ByShape) {
    // At height 64, 0.3 × 64 = 19.2 is cut to 10; at height 20 the same rule gives 6. The
    // terminator takes half its height.
    EXPECT_FLOAT_EQ(shape_corner_radius(Shape::Rounded, box(0, 0, 140, 64)), 10);
    EXPECT_FLOAT_EQ(shape_corner_radius(Shape::Rounded, box(0, 0, 140, 20)), 6);
    EXPECT_FLOAT_EQ(shape_corner_radius(Shape::Terminator, box(0, 0, 140, 52)), 26);
    EXPECT_FLOAT_EQ(shape_corner_radius(Shape::Rect, box(0, 0, 140, 52)), 0);
}

TEST(ShapeDecorations, CylinderSubprocessAndNote) {
    // 0.12 × 90 = 10.8 is below both 0.25 × 110 = 27.5 and the cap of 16. The lip hangs one more
    // radius below its ends, down to 21.6.
    EXPECT_FLOAT_EQ(cylinder_cap_radius(box(0, 0, 110, 90)), 10.8f);

    const auto lip = shape_decorations(Shape::Cylinder, box(0, 0, 110, 90));
    ASSERT_EQ(lip.size(), 1u);
    ASSERT_EQ(lip[0].size(), 25u);
    expect_point(lip[0][0], {110, 10.8f}, "lip start");
    expect_point(lip[0][12], {55, 21.6f}, "lip bottom");
    expect_point(lip[0][24], {0, 10.8f}, "lip end");

    // e = min(8, 14) on 100 wide, 14 on 300 wide
    EXPECT_EQ(shape_decorations(Shape::Subprocess, box(0, 0, 100, 50)),
              (std::vector<Polyline>{{{8, 0}, {8, 50}}, {{92, 0}, {92, 50}}}));
    EXPECT_EQ(shape_decorations(Shape::Subprocess, box(0, 0, 300, 50)),
              (std::vector<Polyline>{{{14, 0}, {14, 50}}, {{286, 0}, {286, 50}}}));

    // The fold size is min(27, 28, 18) = 18. The line goes down from the cut top edge and then
    // right to the cut side, closing the corner that the outline leaves off.
    EXPECT_EQ(shape_decorations(Shape::Note, box(0, 0, 140, 90)),
              (std::vector<Polyline>{{{122, 0}, {122, 18}, {140, 18}}}));

    EXPECT_TRUE(shape_decorations(Shape::Rect, box(0, 0, 100, 50)).empty());
    // The person's figure comes from person_parts and not from the decorations, so this list stays
    // empty.
    EXPECT_TRUE(shape_decorations(Shape::Person, box(0, 0, 100, 50)).empty());
}

TEST(PersonParts, HeadAndShoulders) {
    const Rect card = box(0, 0, 200, 64);
    // min(0.16 × 200, 0.32 × 64) = 20.48. The centre is that far plus 10 from the left edge, at x
    // = 30.48.
    EXPECT_FLOAT_EQ(person_figure_size(card), 20.48f);
    const auto parts = person_parts(Shape::Person, card);
    ASSERT_EQ(parts.size(), 2u);
    const Polygon& head = parts[0];
    const Polygon& shoulders = parts[1];
    ASSERT_EQ(head.size(), 24u);
    ASSERT_EQ(shoulders.size(), 21u);
    // head centre (30.48, 25.4464), radius 0.38 × 20.48
    const float r = 7.7824f;
    expect_point(head[0], {30.48f + r, 25.4464f}, "head right");
    expect_point(head[6], {30.48f, 25.4464f + r}, "head bottom");
    // shoulders: centre (30.48, 32 + 17.408), radii (14.7456, 12.6976), left end over the top
    expect_point(shoulders[0], {30.48f - 14.7456f, 49.408f}, "shoulders left");
    expect_point(shoulders[10], {30.48f, 49.408f - 12.6976f}, "shoulders top");
    expect_point(shoulders[20], {30.48f + 14.7456f, 49.408f}, "shoulders right");

    EXPECT_TRUE(person_parts(Shape::Rect, card).empty());
}

struct TextBoxCase {
    Shape shape;
    Rect box;
    Rect want;
};

// Each expected box is the shape's own inset plus a margin of 6 on each side. For the ellipse 13 +
// 6 = 19 from the left and 6 + 6 = 12 from the top; the plain rectangle has the margin alone.
TEST(ShapeTextBox, InsetsThenMargin) {
    const Rect r = box(0, 0, 100, 50);
    const TextBoxCase cases[] = {
        {Shape::Rect, r, box(6, 6, 94, 44)},
        {Shape::Rounded, r, box(6, 6, 94, 44)},
        {Shape::Note, r, box(6, 6, 94, 44)},
        {Shape::Ellipse, r, box(19, 12, 81, 38)},
        {Shape::Cloud, r, box(19, 12, 81, 38)},
        {Shape::Diamond, r, box(26, 15, 74, 35)},
        {Shape::Parallelogram, r, box(20, 6, 80, 44)},  // 0.7 × min(20, 30) = 14
        {Shape::Hexagon, r, box(22, 6, 78, 44)},        // 0.8 × min(20, 25) = 16
        {Shape::Chevron, r, box(22, 6, 78, 44)},        // the hexagon's inset
        {Shape::Document, r, box(6, 6, 94, 37)},        // bottom 0.86 × 50 − 6
        {Shape::Cylinder, box(0, 0, 110, 90), box(6, 27.6f, 104, 84)},  // top 2 × 10.8 + 6
        {Shape::Triangle, r, box(28, 27, 72, 44)},
        {Shape::Subprocess, r, box(14, 6, 86, 44)},
        {Shape::ManualInput, r, box(6, 15, 94, 44)},
        {Shape::Star, r, box(34, 21, 66, 29)},
        {Shape::Arrow, box(0, 0, 150, 60), box(6, 6, 120, 54)},  // right 0.5 × 48
        {Shape::Person, box(0, 0, 200, 64), box(60.96f, 6, 194, 58)},
        // not clamped: a tiny node gives an inverted box
        {Shape::Rect, box(0, 0, 8, 8), box(6, 6, 2, 2)},
    };
    for (const TextBoxCase& c : cases) {
        const Rect got = shape_text_box(c.shape, c.box);
        const std::string where(SHAPE_NAMES[index_of(c.shape)]);
        expect_point(got.min, c.want.min, where + " min");
        expect_point(got.max, c.want.max, where + " max");
    }
}

TEST(ShapeDisplayName, FollowsTheLanguage) {
    // The language is shared by the whole process, so it is put back at the end. The checks in
    // between don't return early, so that last line is reached.
    const std::uint8_t saved = UI_LANG.load();
    UI_LANG = 1;
    EXPECT_STREQ(shape_display_name(Shape::Hexagon), "Preparation");
    EXPECT_STREQ(shape_display_name(Shape::Chevron), "Phase (chevron)");
    EXPECT_STREQ(shape_display_name(Shape::ManualInput), "Manual input");
    UI_LANG = 0;
    EXPECT_STREQ(shape_display_name(Shape::Hexagon), "Vorbereitung");
    EXPECT_STREQ(shape_display_name(Shape::Parallelogram), "Ein-/Ausgabe");
    UI_LANG = 7;  // anything but 1 is German
    EXPECT_STREQ(shape_display_name(Shape::Arrow), "Blockpfeil");
    // Runs with the value 7 still set, so this looks for missing German names.
    for (std::size_t s = 0; s < SHAPE_COUNT; ++s)
        EXPECT_STRNE(shape_display_name(static_cast<Shape>(s)), "") << SHAPE_NAMES[s];
    UI_LANG = saved;
}

TEST(NodeBox, FromPositionAndSize) {
    Node n;
    n.x = 10;
    n.y = 20;
    n.w = 100;
    n.h = 50;
    // The position is the top left corner, and the size is added to it: 10 + 100 and 20 + 50.
    EXPECT_EQ(node_box(n), box(10, 20, 110, 70));
}

}  // namespace
}  // namespace corv
