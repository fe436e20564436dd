/*
 * Checks the arithmetic behind canvas painting without any drawing context: colour conversion and
 * fading, cutting paths into dashes, cleaning up polylines, arrow heads, and the transforms that
 * place text, drawings and shape icons. Most expectations are worked out by hand, while clipped
 * dashes are held against the unclipped walk and simplified curves against a distance measured
 * here. Screen positions follow one rule throughout: origin + drawing coordinate × zoom.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "app/ui/canvas/paint_geometry.h"
#include "model/colors.h"

namespace corv {
namespace {

// Each colour channel is scaled by alpha / 255 and rounded, and alpha is kept: 128 × 128 / 255 =
// 64.25 becomes 64. Alpha 0 loses the colour for good.
TEST(PaintColor, Premultiply) {
    EXPECT_EQ(premultiply({255, 128, 0, 128}), (PaintColor{128, 64, 0, 128}));
    EXPECT_EQ(premultiply({10, 20, 30, 0}), (PaintColor{0, 0, 0, 0}));
    EXPECT_EQ(premultiply({10, 20, 30, 255}), (PaintColor{10, 20, 30, 255}));
    EXPECT_EQ(premultiply({255, 255, 255, 235}), (PaintColor{235, 235, 235, 235}));
}

// All four premultiplied channels, alpha included, are scaled alike, so the result is still a
// premultiplied colour.
TEST(PaintColor, FadeRoundsHalfUpAndClamps) {
    const PaintColor accent = premultiply(ACCENT);
    EXPECT_EQ(fade(accent, 0.55f), (PaintColor{17, 75, 126, 140}));
    // #e6ecef is 230, 236, 239; times 0.8 that is 184, 188.8 and 191.2, and alpha 255 becomes 204.
    EXPECT_EQ(fade(premultiply(parse_hex_color("#e6ecef")), 0.8f), (PaintColor{184, 189, 191, 204}));
    EXPECT_EQ(fade(premultiply(TEXT_DARK), 0.85f), (PaintColor{30, 32, 37, 217}));
    // The limit applies to each resulting channel, not to the factor: 200 × 2 stops at 255 while
    // 100 × 2 still reaches 200.
    EXPECT_EQ(fade({200, 100, 0, 255}, 2.0f), (PaintColor{255, 200, 0, 255}));
    EXPECT_EQ(fade({200, 100, 0, 255}, -1.0f), (PaintColor{0, 0, 0, 0}));
    EXPECT_EQ(fade({200, 100, 0, 255}, std::numeric_limits<float>::quiet_NaN()), (PaintColor{}));
}

TEST(PaintColor, UnpremultiplyRecoversAndNeverDividesByZero) {
    EXPECT_EQ(unpremultiply({128, 64, 0, 128}), (Rgba{255, 128, 0, 128}));
    EXPECT_EQ(unpremultiply({10, 20, 30, 255}), (Rgba{10, 20, 30, 255}));
    EXPECT_EQ(unpremultiply({1, 0, 0, 2}), (Rgba{128, 0, 0, 2}));  // 127.5 rounds up
    // 50 × 255 / 10 = 1275. A channel above its alpha is no valid premultiplied colour, yet it
    // must not wrap around in eight bits.
    EXPECT_EQ(unpremultiply({50, 50, 50, 10}), (Rgba{255, 255, 255, 10}));  // clamped
    EXPECT_EQ(unpremultiply({0, 0, 0, 0}), (Rgba{0, 0, 0, 0}));
    // With alpha 0 there is nothing to divide by, so leftover colour is dropped as well.
    EXPECT_EQ(unpremultiply({9, 9, 9, 0}), (Rgba{0, 0, 0, 0}));
}

// One row of the table below: a path, whether its last point joins the first, the stroke width,
// and the pieces expected in path order.
struct DashCase {
    const char* what;
    std::vector<Vec2> points;
    bool closed;
    float width;
    std::vector<Segment> want;
};

// With u = max(width, 1), a dash is 4u and a gap 3u, counted along the whole path rather than anew
// on each side. In the corner case the gap runs from 4 to 7, which is 2 past the corner at 5, so
// the next piece is (5, 2) to (5, 6). Around the closed rectangle the dash from 28 to 32 is split
// by the corner at 30 into two pieces of 2.
TEST(DashPieces, PatternCarriesOverCorners) {
    const DashCase cases[] = {
        {"straight, width 1", {{0, 0}, {20, 0}}, false, 1.0f,
         {{{0, 0}, {4, 0}}, {{7, 0}, {11, 0}}, {{14, 0}, {18, 0}}}},
        {"width 0.5 still uses u = 1", {{0, 0}, {20, 0}}, false, 0.5f,
         {{{0, 0}, {4, 0}}, {{7, 0}, {11, 0}}, {{14, 0}, {18, 0}}}},
        {"width 2, an open dash ends at the end", {{0, 0}, {20, 0}}, false, 2.0f,
         {{{0, 0}, {8, 0}}, {{14, 0}, {20, 0}}}},
        {"a gap carries over a corner", {{0, 0}, {5, 0}, {5, 10}}, false, 1.0f,
         {{{0, 0}, {4, 0}}, {{5, 2}, {5, 6}}, {{5, 9}, {5, 10}}}},
        {"a dash across a corner is two pieces", {{0, 0}, {2, 0}, {2, 10}}, false, 1.0f,
         {{{0, 0}, {2, 0}}, {{2, 0}, {2, 2}}, {{2, 5}, {2, 9}}}},
        {"a closed rectangle dashes its closing side", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true, 1.0f,
         {{{0, 0}, {4, 0}}, {{7, 0}, {10, 0}}, {{10, 0}, {10, 1}}, {{10, 4}, {10, 8}},
          {{9, 10}, {5, 10}}, {{2, 10}, {0, 10}}, {{0, 10}, {0, 8}}, {{0, 5}, {0, 1}}}},
        {"a repeated point is skipped", {{0, 0}, {3, 0}, {3, 0}, {10, 0}}, false, 1.0f,
         {{{0, 0}, {3, 0}}, {{3, 0}, {4, 0}}, {{7, 0}, {10, 0}}}},
        {"one point", {{0, 0}}, false, 1.0f, {}},
    };
    for (const DashCase& c : cases) EXPECT_EQ(dash_pieces(c.points, c.closed, c.width), c.want) << c.what;
}

TEST(DashPieces, OnlyDashesReachingIntoTheClipAreGiven) {
    // The first two sides stay at x = -500 or less, so only the last two can show. The path is
    // 2000.5 long, about 286 dashes, of which fewer than 60 reach the clip.
    const std::vector<Vec2> path = {{-1000, 0}, {-500, 0}, {-500, 300}, {100.5f, 300}, {100.5f, 900}};
    const Rect clip{{0, 0}, {800, 600}};
    const std::vector<Segment> all = dash_pieces(path, false, 1.0f);
    const std::vector<Segment> seen = dash_pieces(path, false, 1.0f, &clip);
    // The walk without a clip, less what lies wholly beyond the clip grown by the stroke.
    std::vector<Segment> want;
    // The reach past the clip for a stroke of width 1. It has to match the margin dash_pieces
    // uses, or the two lists part at the edges.
    const float m = 1.5f;
    for (const Segment& s : all)
        if (std::max(s.a.x, s.b.x) + m >= 0 && std::min(s.a.x, s.b.x) - m <= 800 && std::max(s.a.y, s.b.y) + m >= 0 &&
            std::min(s.a.y, s.b.y) - m <= 600)
            want.push_back(s);
    ASSERT_EQ(seen.size(), want.size());
    // Guards against a comparison that holds only because nothing was clipped on either side.
    ASSERT_LT(seen.size(), all.size() / 4);
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_NEAR(seen[i].a.x, want[i].a.x, 1e-3f);
        EXPECT_NEAR(seen[i].a.y, want[i].a.y, 1e-3f);
        EXPECT_NEAR(seen[i].b.x, want[i].b.x, 1e-3f);
        EXPECT_NEAR(seen[i].b.y, want[i].b.y, 1e-3f);
    }
}

TEST(DashPieces, AFarStartGivesOnlyTheDashesInView) {
    // Counted from 176 million points away, the pattern still lands where it
    // would: every 7 points a dash of 4, only across the clip.
    const std::vector<Vec2> path = {{-1.76e8f, 300}, {400, 300}};
    const Rect clip{{0, 0}, {800, 600}};
    const std::vector<Segment> seen = dash_pieces(path, false, 1.0f, &clip);
    // 176,000,000 leaves 1 when divided by 7, so dashes start at x = -1, 6, 13 and on to 398. That
    // makes 58, with one to spare either way.
    ASSERT_GE(seen.size(), 57u);
    ASSERT_LE(seen.size(), 59u);
    for (const Segment& s : seen) {
        EXPECT_EQ(s.a.y, 300.0f);
        EXPECT_GE(s.b.x, -1.5f);
        // The sum is taken in double: floats near 1.76e8 are 16 apart, coarser than the whole
        // pattern of 7.
        EXPECT_NEAR(std::fmod(double(s.a.x) + 1.76e8, 7.0), 0.0, 1e-3) << s.a.x;
        // The dash starting at 398 is cut by the end of the path at 400, so it is exempt from the
        // full length of 4.
        if (s.b.x < 400) {
            EXPECT_NEAR(s.b.x - s.a.x, 4.0f, 1e-3f);
        }
    }
}

TEST(DashPieces, PointsThatAreNotFiniteAreLeftOut) {
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<Vec2> path = {{0, 0}, {inf, 0}, {nan, 5}, {100, 0}, {120, 0}};
    const Rect clip{{0, 0}, {800, 600}};
    // No piece comes from the sides that touch a bad point, and the pattern begins afresh at (100,
    // 0) instead of bridging the hole from (0, 0).
    const std::vector<Segment> want = {{{100, 0}, {104, 0}}, {{107, 0}, {111, 0}}, {{114, 0}, {118, 0}}};
    EXPECT_EQ(dash_pieces(path, false, 1.0f, &clip), want);
    EXPECT_EQ(dash_pieces(path, false, 1.0f), want);
    EXPECT_TRUE(dash_pieces(path, false, inf, &clip).empty());
    EXPECT_TRUE(dash_pieces(path, false, nan, &clip).empty());
}

// Distance of p from the segment a–b.
float segment_distance(Vec2 p, Vec2 a, Vec2 b) {
    const Vec2 d = b - a, q = p - a;
    const float l2 = d.x * d.x + d.y * d.y;
    // t is the place of the nearest point along the segment, held to 0..1 so that past either end
    // the distance is to that end. A segment without length would divide by zero, so it is
    // measured from a.
    const float t = l2 > 0 ? std::clamp((q.x * d.x + q.y * d.y) / l2, 0.0f, 1.0f) : 0.0f;
    const Vec2 e = q - d * t;
    return std::sqrt(e.x * e.x + e.y * e.y);
}

TEST(SimplifyPolyline, DroppedPointsStayWithinTheTolerance) {
    std::vector<Vec2> ellipse;
    for (int i = 0; i < 64; ++i) {
        const float a = 6.2831853f * float(i) / 64.0f;
        ellipse.push_back({2.5f * std::cos(a), 1.2f * std::sin(a)});
    }
    // Points 0 to 32 span the angles 0 to π, so both ends of the long axis are included.
    const std::vector<Vec2> curve(ellipse.begin(), ellipse.begin() + 33);  // half of it, open
    struct Case {
        const char* what;
        std::vector<Vec2> points;
        bool closed;
    };
    for (const Case& c : {Case{"closed", ellipse, true}, Case{"open", curve, false}}) {
        for (const float tol : {0.05f, 0.3f}) {
            std::vector<Vec2> kept = c.points;
            simplify_polyline(kept, tol, c.closed);
            ASSERT_GE(kept.size(), 3u) << c.what;
            EXPECT_LT(kept.size(), c.points.size() / 2) << c.what << " " << tol;
            // The first point survives on a closed ring too; the last one is only guaranteed on an
            // open line.
            EXPECT_EQ(kept.front(), c.points.front()) << c.what;
            if (!c.closed) {
                EXPECT_EQ(kept.back(), c.points.back()) << c.what;
            }
            // Every point lies within tol of the line that replaces it.
            for (Vec2 p : c.points) {
                float best = 1e30f;
                // A closed ring has one segment more, from the last point back to the first, which
                // the modulo below supplies. On an open line the index never wraps.
                const std::size_t n = kept.size(), segments = c.closed ? n : n - 1;
                for (std::size_t k = 0; k < segments; ++k)
                    best = std::min(best, segment_distance(p, kept[k], kept[(k + 1) % n]));
                EXPECT_LE(best, tol * 1.0001f) << c.what << " " << tol;
            }
        }
    }
    // Tolerance 0 must return the input untouched, point for point.
    std::vector<Vec2> same = ellipse;
    simplify_polyline(same, 0.0f, true);
    EXPECT_EQ(same, ellipse);
    // A ring flatter than the tolerance is left whole rather than cut to a line.
    std::vector<Vec2> flat = {{0, 0}, {1, 0.01f}, {2, 0}, {1, -0.01f}, {0.5f, 0}};
    simplify_polyline(flat, 0.5f, true);
    EXPECT_GE(flat.size(), 3u);
}

// Only neighbours count as repeats, so the open path keeps its final (0, 0). On a closed path the
// last point is a neighbour of the first, and it goes.
TEST(WithoutRepeats, DropsConsecutiveDuplicates) {
    const std::vector<Vec2> pts = {{0, 0}, {0, 0}, {1, 0}, {1, 0}, {1, 1}, {0, 0}};
    EXPECT_EQ(without_repeats(pts, false), (std::vector<Vec2>{{0, 0}, {1, 0}, {1, 1}, {0, 0}}));
    EXPECT_EQ(without_repeats(pts, true), (std::vector<Vec2>{{0, 0}, {1, 0}, {1, 1}}));
}

TEST(ArrowHead, LengthScalesWithTheLineWidth) {
    // The first point is the tip and the second gives the direction the line comes from. The base
    // lies L behind the tip and reaches 0.45 L to each side: x = 88.6, y = ±5.13.
    const ArrowHead h = arrow_head({100, 0}, {0, 0}, 2.0f);  // L = 11.4
    EXPECT_EQ(h.tip, (Vec2{100, 0}));
    EXPECT_FLOAT_EQ(h.left.x, 100.0f - 11.4f);
    EXPECT_FLOAT_EQ(h.left.y, 11.4f * 0.45f);
    EXPECT_FLOAT_EQ(h.right.y, -11.4f * 0.45f);
    // Even a line of width 0 gets a head 7 long, with its base corners 3.15 off the axis.
    const ArrowHead thin = arrow_head({0, 0}, {0, 50}, 0.0f);  // L = 7, pointing up
    EXPECT_FLOAT_EQ(thin.left.y, 7.0f);
    EXPECT_FLOAT_EQ(thin.left.x, 7.0f * 0.45f);
    // A zero direction stays zero: the base collapses onto the tip.
    const ArrowHead flat = arrow_head({3, 4}, {3, 4}, 1.0f);
    EXPECT_EQ(flat.left, (Vec2{3, 4}));
    EXPECT_EQ(flat.right, (Vec2{3, 4}));
}

TEST(TextPlacement, BarAndLines) {
    const ViewTransform view{{10, 20}, 0.1f};
    // Box 100 x 40 centred at (50, 20): bar 60 x 8.4 units.
    const Rect bar = text_bar_rect(view, {{0, 0}, {100, 40}}, 14.0f);
    EXPECT_FLOAT_EQ(bar.min.x, 10 + 20 * 0.1f);
    EXPECT_FLOAT_EQ(bar.max.x, 10 + 80 * 0.1f);
    EXPECT_FLOAT_EQ(bar.min.y, 20 + (20 - 4.2f) * 0.1f);
    EXPECT_FLOAT_EQ(bar.max.y, 20 + (20 + 4.2f) * 0.1f);

    const ViewTransform z2{{5, 7}, 2.0f};
    const Rect box{{0, 0}, {100, 60}};
    // Lines are 1.3 font sizes apart, here 13. Three of them take 39 units, so the block starts at
    // 10.5 and its first line is centred at 17, or 41 on screen. The text size 40 × 26 is already
    // in screen points: half of it is subtracted after zooming, giving y = 28.
    const float l = 1.3f * 10.0f;
    const Vec2 first = text_line_position(z2, box, 10.0f, 3, 0, 40, 26, false);
    const Vec2 third = text_line_position(z2, box, 10.0f, 3, 2, 40, 26, false);
    EXPECT_FLOAT_EQ(first.x, 50 * 2.0f + 5 - 20);
    EXPECT_FLOAT_EQ(first.y, (30 - 3 * l / 2 + l / 2) * 2.0f + 7 - 13);
    EXPECT_FLOAT_EQ(third.y - first.y, 2 * l * 2.0f);  // an empty middle line keeps its slot
    // Left aligned, the line starts at the box's left edge and its width of 40 plays no part.
    EXPECT_FLOAT_EQ(text_line_position(z2, box, 10.0f, 1, 0, 40, 26, true).x, 0 * 2.0f + 5);
}

TEST(FittedTransform, CentresAndCaps) {
    // The target would allow a far larger zoom, so the cap of 1 decides. The centre 500 less half
    // the drawing, 50 and 25, gives the origin.
    const ViewTransform capped = fitted_transform({{0, 0}, {100, 50}}, {{0, 0}, {1000, 1000}}, 1.0f);
    EXPECT_FLOAT_EQ(capped.zoom, 1.0f);
    EXPECT_EQ(capped.origin, (Vec2{450, 475}));
    // Grown size 224 x 74: the width limits.
    const ViewTransform fit = fitted_transform({{0, 0}, {200, 50}}, {{10, 10}, {122, 210}}, 5.0f);
    EXPECT_FLOAT_EQ(fit.zoom, 112.0f / 224.0f);
    EXPECT_FLOAT_EQ(fit.origin.x, 66.0f - 100.0f * 0.5f);
    EXPECT_FLOAT_EQ(fit.origin.y, 110.0f - 25.0f * 0.5f);
    // A ratio that is not a number gives way to the others.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The width ratio is NaN here, leaving 37 / 74 = 0.5 from the height. The origin is not
    // checked, as centring on a NaN width has no usable x.
    const ViewTransform odd = fitted_transform({{0, 0}, {100, 50}}, {{0, 0}, {nan, 37}}, 5.0f);
    EXPECT_FLOAT_EQ(odd.zoom, 37.0f / 74.0f);
    // A point-sized drawing counts at least 1 unit each way (here 24 + margin).
    EXPECT_FLOAT_EQ(fitted_transform({{5, 5}, {5, 5}}, {{0, 0}, {48, 48}}, 9.0f).zoom, 2.0f);
}

TEST(ShapeIcon, DefaultProportionsAndScreenWidth) {
    // The icon's node is laid out around (0, 0), which the view puts at the middle of the 70 × 70
    // area. The stroke width is divided by the zoom beforehand, 1.4 / 0.5 = 2.8, so that it shows
    // as 1.4 points at whatever size.
    const ShapeIcon icon = shape_icon(Shape::Rect, {{0, 0}, {70, 70}}, premultiply({100, 200, 50, 128}));
    EXPECT_FLOAT_EQ(icon.view.zoom, 0.5f);
    EXPECT_EQ(icon.view.origin, (Vec2{35, 35}));
    EXPECT_EQ(icon.node.x, -70.0f);
    EXPECT_EQ(icon.node.h, 64.0f);
    EXPECT_FLOAT_EQ(icon.node.style.stroke_width * icon.view.zoom, 1.4f);
    EXPECT_EQ(icon.node.style.stroke, PRIMARY);
    // Compared with the round trip, not the original colour, because eight-bit premultiplying
    // loses precision: green 200 becomes 100 and comes back as 199.
    EXPECT_EQ(icon.node.style.fill, unpremultiply(premultiply({100, 200, 50, 128})));
    EXPECT_TRUE(icon.node.text.empty());

    // A text shape shows neither fill nor outline, even when an opaque fill is passed in.
    const ShapeIcon text = shape_icon(Shape::Text, {{0, 0}, {70, 70}}, premultiply({1, 2, 3, 255}));
    EXPECT_EQ(text.node.style.fill.a, 0);
    EXPECT_EQ(text.node.style.stroke.a, 0);
    // A transparent fill stays transparent instead of dividing by zero.
    EXPECT_EQ(shape_icon(Shape::Rect, {{0, 0}, {70, 70}}, PaintColor{}).node.style.fill, (Rgba{}));
}

}  // namespace
}  // namespace corv
