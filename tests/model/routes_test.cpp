/*
 * Lays out two boxes and a connector, asks for the connector's route, and compares it point by
 * point with coordinates worked out by hand. The small builders turn box numbers into documents,
 * which go through the routing calls, and one helper compares the resulting points. The later
 * tests follow what is made from a route: ends pulled back for arrow heads, the box behind a
 * label, and the extent of a whole diagram. Expected values are exact floats wherever the
 * arithmetic allows, so a change in rounding or in the order of operations can fail a test as
 * surely as a wrong side or turn.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "model/route_bounds.h"
#include "model/routes.h"
#include "model/text_measure.h"
#include "model/types.h"

namespace corv {
namespace {

// x and y are the top-left corner, w and h the size. Shape and role come last with defaults, so a
// plain rectangle can be written as four numbers in the tables.
struct BoxSpec {
    float x, y, w, h;
    Shape shape = Shape::Rect;
    Role role = Role::Normal;
};

// Sets only the fields taken from the spec; everything else keeps the defaults of Node.
Node make_node(Id id, const BoxSpec& b) {
    Node n;
    n.id = id;
    n.shape = b.shape;
    n.role = b.role;
    n.x = b.x;
    n.y = b.y;
    n.w = b.w;
    n.h = b.h;
    return n;
}

// Straight is the default routing, so tests that care about elbows or curves must name theirs.
Edge make_edge(Id id, Id from, Id to, Routing routing = Routing::Straight) {
    Edge e;
    e.id = id;
    e.from = from;
    e.to = to;
    e.style.routing = routing;
    e.style.width = 2.0f;
    return e;
}

// The ids are fixed: source 1, target 2, connector 3. The connector is edges[0], which the tests
// rely on, and connectors pushed later start at index 1.
Doc two_node_doc(DiagramKind kind, Dir dir, const BoxSpec& s, const BoxSpec& t, Routing routing) {
    Doc doc;
    doc.kind = kind;
    doc.dir = dir;
    doc.nodes = {make_node(1, s), make_node(2, t)};
    doc.edges = {make_edge(3, 1, 2, routing)};
    return doc;
}

// One row of the elbow table. The number of points in want matters as much as their places: two
// points mean a straight run, three one corner, four two corners.
struct RouteCase {
    const char* name;
    DiagramKind kind;
    Dir dir;
    Routing routing;
    BoxSpec source, target;
    Route want;
};

// The size check must come first, because the loop indexes both routes up to want.size(). A failed
// ASSERT leaves only this helper, so the calling test goes on with its next case. Coordinates are
// compared with plain equality, without tolerance.
void expect_route(const Route& got, const Route& want, const char* name) {
    ASSERT_EQ(got.size(), want.size()) << name;
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i].x, want[i].x) << name << " point " << i;
        EXPECT_EQ(got[i].y, want[i].y) << name << " point " << i;
    }
}

using K = DiagramKind;
using R = Routing;

// In the tree-routed kinds, a link running against the flow goes around the boxes if they overlap
// across it, 28 units beyond the wider side. With right sides at 140 and 160 the detour runs at x
// 188; in a flow to the right, with bottoms at 50, it runs at y 78. If the target lies beside the
// source instead, one corner is enough.
TEST(EdgeRoute, OrientationElbowAndTreeRules) {
    // Its centre is (75, 45), its right tip (150, 45) and its bottom tip (75, 90). A target
    // centred at x 270 lies beyond the side tip, so the route leaves there and needs one corner. A
    // target centred at x 120 lies between the tips, so the route leaves from the bottom and bends
    // halfway.
    const BoxSpec diamond_src{0, 0, 150, 90, Shape::Diamond};
    // In the first row the gap is 200 - 100 = 100 across and 100 - 50 = 50 down, so the route
    // leaves sideways and turns midway at x 150. Equal gaps of 100 go vertical, turning at y 100.
    // Centres 0.25 apart still give two points, while 0.5 apart gives an elbow. The flow row with
    // gaps of 300 across and 50 down goes vertical all the same, since there the direction of flow
    // outranks the wider gap.
    const RouteCase cases[] = {
        // Without tree routing the wider gap decides the orientation.
        {"free elbow horizontal", K::Free, Dir::Down, R::Orthogonal, {0, 0, 100, 50}, {200, 100, 100, 50},
         {{100, 25}, {150, 25}, {150, 125}, {200, 125}}},
        {"free aligned", K::Free, Dir::Down, R::Orthogonal, {0, 0, 100, 50}, {200, 0, 100, 50},
         {{100, 25}, {200, 25}}},
        {"free almost aligned", K::Free, Dir::Down, R::Orthogonal, {0, 0, 100, 50}, {200, 0.25f, 100, 50},
         {{100, 25}, {200, 25.25f}}},
        {"free half unit off", K::Free, Dir::Down, R::Orthogonal, {0, 0, 100, 50}, {200, 0.5f, 100, 50},
         {{100, 25}, {150, 25}, {150, 25.5f}, {200, 25.5f}}},
        {"free equal gaps go vertical", K::Free, Dir::Down, R::Orthogonal, {0, 0, 100, 50},
         {200, 150, 100, 50}, {{50, 50}, {50, 100}, {250, 100}, {250, 150}}},
        {"free target above left", K::Free, Dir::Down, R::Orthogonal, {200, 300, 100, 50},
         {0, 0, 100, 50}, {{250, 300}, {250, 175}, {50, 175}, {50, 50}}},
        {"timeline has no tree rules", K::Timeline, Dir::Down, R::Orthogonal, {0, 300, 140, 64},
         {0, 0, 140, 64}, {{70, 300}, {70, 64}}},
        // Tree routing, flow down the page.
        {"flow diamond side tip", K::Flow, Dir::Down, R::Orthogonal, diamond_src, {200, 200, 140, 64},
         {{150, 45}, {270, 45}, {270, 200}}},
        {"flow diamond target within tips", K::Flow, Dir::Down, R::Orthogonal, diamond_src,
         {50, 200, 140, 64}, {{75, 90}, {75, 145}, {120, 145}, {120, 200}}},
        {"flow diamond tip to the left", K::Flow, Dir::Down, R::Orthogonal, {300, 0, 150, 90, Shape::Diamond},
         {0, 200, 140, 64}, {{300, 45}, {70, 45}, {70, 200}}},
        {"flow back link detour", K::Flow, Dir::Down, R::Orthogonal, {0, 300, 140, 64}, {0, 0, 140, 64},
         {{140, 332}, {168, 332}, {168, 32}, {140, 32}}},
        {"flow back link beside", K::Flow, Dir::Down, R::Orthogonal, {0, 300, 140, 64}, {400, 0, 140, 64},
         {{70, 300}, {70, 32}, {400, 32}}},
        {"flow back link beside left", K::Flow, Dir::Down, R::Orthogonal, {400, 300, 140, 64},
         {0, 0, 140, 64}, {{470, 300}, {470, 32}, {140, 32}}},
        {"org back link detour", K::Org, Dir::Down, R::Orthogonal, {0, 300, 140, 64}, {0, 0, 140, 64},
         {{140, 332}, {168, 332}, {168, 32}, {140, 32}}},
        {"block back link detour uses the wider side", K::Block, Dir::Down, R::Orthogonal,
         {0, 300, 140, 64}, {20, 0, 140, 64}, {{140, 332}, {188, 332}, {188, 32}, {160, 32}}},
        {"flow overlap along the flow", K::Flow, Dir::Down, R::Orthogonal, {0, 0, 100, 100},
         {200, 50, 100, 100}, {{100, 50}, {150, 50}, {150, 100}, {200, 100}}},
        {"flow prefers vertical", K::Flow, Dir::Down, R::Orthogonal, {0, 0, 100, 50}, {400, 100, 100, 50},
         {{50, 50}, {50, 75}, {450, 75}, {450, 100}}},
        // Tree routing, flow to the right (and every mind map).
        {"flow right forward", K::Flow, Dir::Right, R::Orthogonal, {0, 0, 100, 50}, {200, 100, 100, 50},
         {{100, 25}, {150, 25}, {150, 125}, {200, 125}}},
        {"flow right diamond side tip", K::Flow, Dir::Right, R::Orthogonal,
         {0, 0, 100, 100, Shape::Diamond}, {200, 200, 100, 50}, {{50, 100}, {50, 225}, {200, 225}}},
        {"flow right back link detour", K::Flow, Dir::Right, R::Orthogonal, {300, 0, 100, 50},
         {0, 0, 100, 50}, {{350, 50}, {350, 78}, {50, 78}, {50, 50}}},
        {"mind back link beside", K::Mind, Dir::Down, R::Orthogonal, {300, 0, 100, 50}, {0, 100, 100, 50},
         {{300, 25}, {50, 25}, {50, 100}}},
        {"mind prefers horizontal", K::Mind, Dir::Down, R::Orthogonal, {0, 0, 100, 50}, {150, 300, 100, 50},
         {{100, 25}, {125, 25}, {125, 325}, {150, 325}}},
        // Touching or overlapping boxes run straight whatever the routing.
        {"overlap orthogonal", K::Free, Dir::Down, R::Orthogonal, {0, 0, 100, 50}, {50, 0, 200, 50},
         {{100, 25}, {50, 25}}},
        {"overlap curved", K::Flow, Dir::Down, R::Curved, {0, 0, 100, 50}, {50, 0, 200, 50},
         {{100, 25}, {50, 25}}},
        {"touching within two units", K::Free, Dir::Down, R::Orthogonal, {0, 0, 96, 50},
         {98, 0, 100, 50}, {{96, 25}, {98, 25}}},
        // Axis and milestone nodes make every connector straight.
        {"milestone target", K::Timeline, Dir::Down, R::Orthogonal, {0, 0, 100, 50},
         {200, 50, 100, 50, Shape::Rect, Role::Milestone}, {{100, 37.5f}, {200, 62.5f}}},
        {"axis source", K::Free, Dir::Down, R::Curved, {0, 0, 100, 50, Shape::Rect, Role::Axis},
         {200, 50, 100, 50}, {{100, 37.5f}, {200, 62.5f}}},
        {"normal nodes for comparison", K::Timeline, Dir::Down, R::Orthogonal, {0, 0, 100, 50},
         {200, 50, 100, 50}, {{100, 25}, {150, 25}, {150, 75}, {200, 75}}},
    };
    for (const RouteCase& c : cases) {
        const Doc doc = two_node_doc(c.kind, c.dir, c.source, c.target, c.routing);
        // The index is built from this document's own nodes, and the same case is then routed
        // again without one. Both overloads have to give identical points.
        const NodeIndex index(doc.nodes);
        const auto route = edge_route(doc, index, doc.edges[0]);
        // The optional is checked before it is dereferenced. Unlike a mismatch inside
        // expect_route, a missing route ends the whole test here, so later rows are not tried.
        ASSERT_TRUE(route) << c.name;
        expect_route(*route, c.want, c.name);
        const auto single = edge_route(doc, doc.edges[0]);
        ASSERT_TRUE(single) << c.name;
        expect_route(*single, c.want, c.name);
    }
}

// A curve is sampled as 25 points, that is 24 equal steps of u, so point 6 is u = 0.25 and point
// 12 is u = 0.5.
TEST(EdgeRoute, CurvedSamplesACubicWithSideNormals) {
    struct CurveCase {
        const char* name;
        DiagramKind kind;
        BoxSpec source, target;
        Vec2 first, quarter, middle, last;  // points 0, 6, 12 and 24
    };
    // For ends at x 100 and 300 with control points 190 and 210, u = 0.25 gives 0.421875 x 100 +
    // 0.421875 x 190 + 0.140625 x 210 + 0.015625 x 300 = 156.5625. At u = 0.5 it is (100 + 570 +
    // 630 + 300) / 8 = 200. These sums are exact in floats, so plain equality holds.
    const CurveCase cases[] = {
        // Control points (190, 25) and (210, 25).
        {"side by side", K::Free, {0, 0, 100, 50}, {300, 0, 100, 50},
         {100, 25}, {156.5625f, 25}, {200, 25}, {300, 25}},
        // Control points (50, 140) and (50, 160): out of the bottom, into the top.
        {"free stacked leaves the bottom", K::Free, {0, 0, 100, 50}, {0, 250, 100, 50},
         {50, 50}, {50, 106.5625f}, {50, 150}, {50, 250}},
        {"flow right leaves the right side", K::Flow, {0, 0, 100, 50}, {300, 0, 100, 50},
         {100, 25}, {156.5625f, 25}, {200, 25}, {300, 25}},
    };
    for (const CurveCase& c : cases) {
        const Doc doc = two_node_doc(c.kind, Dir::Right, c.source, c.target, Routing::Curved);
        // The index is a temporary that ends with this statement; the checks below use only the
        // returned route.
        const auto route = edge_route(doc, NodeIndex(doc.nodes), doc.edges[0]);
        ASSERT_TRUE(route) << c.name;
        // Must stop the test on a wrong count, since index 24 is read below.
        ASSERT_EQ(route->size(), 25u) << c.name;
        EXPECT_EQ((*route)[0], c.first) << c.name;
        EXPECT_EQ((*route)[6], c.quarter) << c.name;
        EXPECT_EQ((*route)[12], c.middle) << c.name;
        EXPECT_EQ((*route)[24], c.last) << c.name;
    }
    {
        // The weights 3(1 - u)^2 u and 3(1 - u) u^2 square first; scaling by 3
        // before squaring rounds points 5 and 19 differently.
        const Doc doc = two_node_doc(K::Free, Dir::Down, {0, 0, 100, 50}, {300, 0, 100, 50}, Routing::Curved);
        const auto route = edge_route(doc, NodeIndex(doc.nodes), doc.edges[0]);
        ASSERT_TRUE(route);
        // Both ends and both control points have y 25, so the digits after 25 come purely from
        // rounding in the weights. That makes these points sensitive to the order of
        // multiplication. The extra parentheses keep the macro from splitting the braces at the
        // comma.
        EXPECT_EQ((*route)[5], (Vec2{148.401352f, 25.0000038f}));
        EXPECT_EQ((*route)[19], (Vec2{251.598679f, 25.0000019f}));
    }
    // Off-axis ends bend towards the side normals: the curve leaves S
    // straight down before it turns right.
    const Doc doc = two_node_doc(K::Free, Dir::Down, {0, 0, 100, 50}, {200, 150, 100, 50}, Routing::Curved);
    // Both gaps are 100 here, and the tie goes vertical, so the curve starts at the bottom middle
    // (50, 50) and ends at the top middle (250, 150).
    const auto route = edge_route(doc, NodeIndex(doc.nodes), doc.edges[0]);
    ASSERT_TRUE(route);
    EXPECT_EQ(route->front(), (Vec2{50, 50}));
    EXPECT_EQ(route->back(), (Vec2{250, 150}));
    // The first step moves further down than across, although the target is further away across
    // (200) than down (100).
    EXPECT_LT((*route)[1].x - 50.0f, (*route)[1].y - 50.0f);
}

// Either end may be the missing one: the first added connector lacks its target, the second its
// source. Both must yield no route, with the index and without it.
TEST(EdgeRoute, MissingEndNodeHasNoRoute) {
    Doc doc = two_node_doc(K::Free, Dir::Down, {0, 0, 100, 50}, {200, 0, 100, 50}, Routing::Orthogonal);
    doc.edges.push_back(make_edge(4, 1, 99));
    doc.edges.push_back(make_edge(5, 98, 2));
    const NodeIndex index(doc.nodes);
    // Starts at 1 because edges[0] is the connector whose two ends exist.
    for (std::size_t i = 1; i < 3; ++i) {
        EXPECT_FALSE(edge_route(doc, index, doc.edges[i])) << i;
        EXPECT_FALSE(edge_route(doc, doc.edges[i])) << i;
    }
}

// Ids 1 and 2 each occur twice. Taking the later nodes would put the route near y 425 and 525
// instead of at y 25.
TEST(EdgeRoute, RepeatedIdsTakeTheFirstNode) {
    Doc doc;
    doc.nodes = {make_node(1, {0, 0, 100, 50}), make_node(2, {200, 0, 100, 50}),
                 make_node(1, {0, 400, 100, 50}), make_node(2, {200, 500, 100, 50})};
    doc.edges = {make_edge(3, 1, 2, Routing::Orthogonal)};
    const Route want{{100, 25}, {200, 25}};
    const NodeIndex index(doc.nodes);
    expect_route(*edge_route(doc, index, doc.edges[0]), want, "index");
    expect_route(*edge_route(doc, doc.edges[0]), want, "scan");
    // find returns a position in the node list, not an id: id 2 sits at positions 1 and 3, and the
    // first wins.
    EXPECT_EQ(index.find(2), std::optional<std::size_t>{1});
    EXPECT_FALSE(index.find(7));
}

TEST(StraightRoute, CutsAtTheOutlines) {
    // Rect is given by its minimum and maximum corners, unlike BoxSpec with its corner and size,
    // so {{200, 50}, {300, 100}} is 100 wide and 50 high.
    struct StraightCase {
        const char* name;
        Rect source;
        Shape source_shape;
        Rect target;
        Shape target_shape;
        Route want;
    };
    // The line joins the centres and is cut where it crosses each outline. In the first row it
    // runs from (50, 25) to (250, 75), rising 1 in 4, so it leaves at x 100 with y 25 + 50 / 4 =
    // 37.5 and arrives at x 200 with y 62.5. The diamond centred at (250, 250) is met on its
    // slanted edge, 25 units short in both directions, at (225, 225).
    const StraightCase cases[] = {
        {"rect to rect", {{0, 0}, {100, 50}}, Shape::Rect, {{200, 50}, {300, 100}}, Shape::Rect,
         {{100, 37.5f}, {200, 62.5f}}},
        {"through a corner", {{0, 0}, {100, 50}}, Shape::Rect, {{200, 100}, {300, 150}}, Shape::Rect,
         {{100, 50}, {200, 100}}},
        {"diamond tip", {{0, 0}, {100, 100}}, Shape::Diamond, {{300, 0}, {400, 100}}, Shape::Rect,
         {{100, 50}, {300, 50}}},
        {"diamond edge", {{0, 0}, {100, 100}}, Shape::Rect, {{200, 200}, {300, 300}}, Shape::Diamond,
         {{100, 100}, {225, 225}}},
        {"triangle apex to base", {{0, 0}, {100, 100}}, Shape::Triangle, {{0, 300}, {100, 400}},
         Shape::Triangle, {{50, 100}, {50, 300}}},
        // Same centre: no outline edge is crossed, both ends stay at the centre.
        {"concentric", {{0, 0}, {100, 100}}, Shape::Rect, {{25, 25}, {75, 75}}, Shape::Ellipse,
         {{50, 50}, {50, 50}}},
        // The target centre lies inside the source: the source end stays there.
        {"centre inside the other", {{0, 0}, {200, 200}}, Shape::Rect, {{125, 75}, {175, 125}},
         Shape::Rect, {{100, 100}, {125, 100}}},
    };
    for (const StraightCase& c : cases)
        expect_route(straight_route(c.source, c.source_shape, c.target, c.target_shape), c.want, c.name);
}

// The end is pulled back before the start, and the order shows on short routes. With a length of
// 15 the end moves to 15 - 9.12 = 5.88; what is left is shorter than 9.12, so the start stays. A
// segment has to be strictly longer than L to be cut. On the diagonal of length 50, 5.6 comes off,
// leaving 44.4 along (0.6, 0.8), which is (26.64, 35.52).
TEST(ShortenForArrows, PullsBackOnlyLongEndSegments) {
    struct ShortenCase {
        const char* name;
        float width;
        bool start, end;
        Route route, want;
    };
    // L = (2 x 2.2 + 7) x 0.8 = 9.12 at width 2; 5.6 at width 0.
    const ShortenCase cases[] = {
        {"both ends", 2, true, true, {{0, 0}, {100, 0}}, {{9.12f, 0}, {90.88f, 0}}},
        {"short segment keeps the start", 2, true, true, {{0, 0}, {15, 0}}, {{0, 0}, {5.88f, 0}}},
        {"end only", 2, false, true, {{0, 0}, {100, 0}}, {{0, 0}, {90.88f, 0}}},
        {"start only", 2, true, false, {{0, 0}, {100, 0}}, {{9.12f, 0}, {100, 0}}},
        {"no arrows", 2, false, false, {{0, 0}, {100, 0}}, {{0, 0}, {100, 0}}},
        {"segment of exactly L stays", 0, false, true, {{0, 0}, {5.6f, 0}}, {{0, 0}, {5.6f, 0}}},
        {"elbow moves only its ends", 2, true, true, {{0, 0}, {0, 50}, {100, 50}, {100, 100}},
         {{0, 9.12f}, {0, 50}, {100, 50}, {100, 90.88f}}},
        {"diagonal", 0, false, true, {{0, 0}, {30, 40}}, {{0, 0}, {26.64f, 35.52f}}},
        {"one point", 2, true, true, {{5, 5}}, {{5, 5}}},
        {"no points", 2, true, true, {}, {}},
    };
    for (const ShortenCase& c : cases) {
        EdgeStyle style;
        style.width = c.width;
        style.arrow_start = c.start;
        style.arrow_end = c.end;
        const Route got = shorten_for_arrows(c.route, style);
        // Routes with no points or one point must come back unchanged, so the size is compared
        // before the loop indexes anything.
        ASSERT_EQ(got.size(), c.want.size()) << c.name;
        for (std::size_t i = 0; i < got.size(); ++i) {
            // Lengths such as 9.12 have no exact float form, so these comparisons allow a few
            // units in the last place.
            EXPECT_FLOAT_EQ(got[i].x, c.want[i].x) << c.name << " point " << i;
            EXPECT_FLOAT_EQ(got[i].y, c.want[i].y) << c.name << " point " << i;
        }
    }
}

// The box is the widest line plus 12 across, and 1.3 times the font size per line plus 2 down,
// centred on the given point. At size 10, three lines give 39 + 2 = 41.
TEST(EdgeLabelBox, SizedByWidestLineAndLineCount) {
    const Rect empty = edge_label_box("", 12, {0, 0});
    EXPECT_EQ(empty.min.x, -6.0f);
    EXPECT_EQ(empty.max.x, 6.0f);
    EXPECT_FLOAT_EQ(empty.min.y, -8.8f);
    EXPECT_FLOAT_EQ(empty.max.y, 8.8f);

    struct LabelCase {
        const char* label;
        // Measured with text_width itself, so the test holds whichever font the measuring uses.
        float widest;  // text_width of the widest line at size 10
        int lines;
    };
    // The wide line comes once first and once last, so neither position can be assumed. A trailing
    // line break opens a further line: "ab\n" counts two and is 28 high.
    const LabelCase cases[] = {
        {"Ja", text_width("Ja", 10, false), 1},
        {"a\nWWW", text_width("WWW", 10, false), 2},
        {"WWW\na", text_width("WWW", 10, false), 2},
        {"ab\n", text_width("ab", 10, false), 2},
        {"\n\n", 0, 3},
    };
    const Vec2 centre{100, 50};
    for (const LabelCase& c : cases) {
        const Rect box = edge_label_box(c.label, 10, centre);
        EXPECT_FLOAT_EQ(box.width(), c.widest + 12) << c.label;
        EXPECT_FLOAT_EQ(box.height(), 13.0f * static_cast<float>(c.lines) + 2) << c.label;
        EXPECT_FLOAT_EQ(box.center().x, centre.x) << c.label;
        EXPECT_FLOAT_EQ(box.center().y, centre.y) << c.label;
    }
    // A label that measures wider than nothing is wider than the empty box.
    EXPECT_GT(edge_label_box("Beschriftung", 12, {0, 0}).width(), 12.0f);
}

// Padding belongs to the route points only; nodes count with their bare boxes, which is why the
// minimum below stays at (0, 0) and the maximum y at 300 + 64 = 364.
TEST(DiagramBounds, NodesAndPaddedRoutePoints) {
    Doc empty;
    // Without nodes there is no rectangle at all, rather than one of zero size.
    EXPECT_FALSE(diagram_bounds(empty));

    Doc one;
    one.nodes = {make_node(1, {10, 20, 100, 50})};
    EXPECT_EQ(diagram_bounds(one), (Rect{{10, 20}, {110, 70}}));

    // The back link's detour runs at x 168; padded by 7 it reaches 175.
    Doc back = two_node_doc(K::Flow, Dir::Down, {0, 300, 140, 64}, {0, 0, 140, 64}, Routing::Orthogonal);
    EXPECT_EQ(diagram_bounds(back), (Rect{{0, 0}, {175, 364}}));
    const Id both[] = {1, 2};
    EXPECT_EQ(diagram_bounds(back, both), (Rect{{0, 0}, {175, 364}}));
    const Id source_only[] = {1};
    // A connector counts only when both its ends are listed. With the target left out, the detour
    // at 175 disappears and just the source's box remains.
    EXPECT_EQ(diagram_bounds(back, source_only), (Rect{{0, 300}, {140, 364}}));
    const Id none_listed[] = {42};
    EXPECT_FALSE(diagram_bounds(back, none_listed));
    // An empty list selects nothing, which differs from passing no list, where the whole document
    // counts.
    EXPECT_FALSE(diagram_bounds(back, std::span<const Id>{}));

    // A connector without a route adds nothing.
    back.edges.push_back(make_edge(9, 1, 77, Routing::Orthogonal));
    EXPECT_EQ(diagram_bounds(back), (Rect{{0, 0}, {175, 364}}));

    // A repeated id routes from its first node, listed or not; every node
    // with a listed id counts.
    back.nodes.push_back(make_node(1, {500, 500, 40, 40}));
    // The order, the repeated 2 and the unknown 77 must make no difference to the result.
    const Id all[] = {2, 1, 77, 2};
    EXPECT_EQ(diagram_bounds(back, all), diagram_bounds(back));
    // 540 is 500 + 40, the far corner of the second node with id 1.
    EXPECT_EQ(diagram_bounds(back, all), (Rect{{0, 0}, {540, 540}}));
}

TEST(DiagramBounds, HugeCoordinatesSumInDoubles) {
    // x + w and the route's centres overflow the floats; the extent holds the
    // true sums, the float bounds the nearest finite values.
    constexpr float FAR = 3e38f;
    // Held as a double so that it compares exactly with the float bound, which is clamped to the
    // largest finite float.
    constexpr double TOP = std::numeric_limits<float>::max();
    Doc doc;
    doc.nodes = {make_node(1, {FAR, 0, FAR, 10}), make_node(2, {-FAR, -FAR, 10, 10})};
    // The curved self-loop on the far node puts the sampled curve through the same huge centres,
    // and it must not bring in an infinity.
    doc.edges = {make_edge(5, 1, 2, Routing::Orthogonal), make_edge(6, 1, 1, Routing::Curved)};
    const std::optional<WideRect> extent = diagram_extent(doc);
    ASSERT_TRUE(extent);
    // FAR is widened before it is doubled, giving about 6e38, well past the largest float of about
    // 3.4e38. At this size a box width of 10 or a padding of 7 vanishes even in a double, so the
    // sums can be compared exactly.
    EXPECT_EQ(extent->max_x, 2.0 * FAR);
    EXPECT_EQ(extent->min_x, -double{FAR});
    EXPECT_EQ(extent->min_y, -double{FAR});
    EXPECT_TRUE(std::isfinite(extent->width()) && std::isfinite(extent->height()));
    const std::optional<Rect> bounds = diagram_bounds(doc);
    ASSERT_TRUE(bounds);
    EXPECT_EQ(bounds->max.x, TOP);
    EXPECT_EQ(bounds->min.x, -FAR);
}

// The test for a number is made per axis, not per node. The first node's x is dropped, but its y
// range of 0 to 10 still counts, so the top is 0 while the left side comes from the second node at
// 5.
TEST(DiagramBounds, LeavesNonNumbersOut) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Doc doc;
    doc.nodes = {make_node(1, {nan, 0, 10, 10}), make_node(2, {5, 5, 10, 10})};
    EXPECT_EQ(diagram_bounds(doc), (Rect{{5, 0}, {15, 15}}));
}

}  // namespace
}  // namespace corv
