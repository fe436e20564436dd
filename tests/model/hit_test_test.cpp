/*
 * Checks which node or connector lies under a point, and the geometry behind that choice. Small
 * documents are built from shaped_node and straight_edge and then probed with node_at or edge_at
 * at a given zoom, while the polygon and route helpers are called directly with literal points.
 * For edges, a NodeIndex is made from the document's nodes first and passed along with it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "doc_test_support.h"
#include "model/hit_test.h"

namespace corv {
namespace {


using doc_test::shaped_node;
using doc_test::straight_edge;

TEST(NodeAt, LaterNodeWinsWhereTheyOverlap) {
    Doc doc;
    doc.nodes = {shaped_node(1, Shape::Rect, 0, 0, 100, 100), shaped_node(2, Shape::Rect, 50, 50, 100, 100)};
    // The point lies in both rectangles, 0 to 100 and 50 to 150, so only their order in doc.nodes
    // decides.
    EXPECT_EQ(node_at(doc, {75, 75}, 1.0f), Id{2});
    EXPECT_EQ(node_at(doc, {25, 25}, 1.0f), Id{1});
    EXPECT_EQ(node_at(doc, {200, 200}, 1.0f), std::nullopt);
    EXPECT_EQ(node_at(Doc{}, {0, 0}, 1.0f), std::nullopt);
}

struct NodeCase {
    const char* what;
    Node node;
    Vec2 p;
    float zoom;
    bool hit;
};

TEST(NodeAt, ToleranceOutlineAndSafeBox) {
    // The points sit close to where the rules change. In the 25 by 25 ellipse, (1, 1) is outside
    // the outline, as 2 × (11.5 / 12.5)² = 1.69 is more than 1, yet it hits at zoom 1 because the
    // box of a small node counts. At zoom 2 the same node is no longer small and the point misses.
    const NodeCase cases[] = {
        {"beside a large rect", shaped_node(1, Shape::Rect, 0, 0, 140, 64), {-2, 30}, 1, false},
        {"beside a small node", shaped_node(1, Shape::Rect, 0, 0, 25, 25), {-2, 10}, 1, true},
        {"small node, any shape, box corner", shaped_node(1, Shape::Ellipse, 0, 0, 25, 25), {1, 1}, 1, true},
        {"small node at zoom 2: outline decides", shaped_node(1, Shape::Ellipse, 0, 0, 25, 25), {1, 1}, 2, false},
        {"ellipse corner outside safe box", shaped_node(1, Shape::Ellipse, 0, 0, 140, 64), {5, 5}, 1, false},
        {"ellipse centre", shaped_node(1, Shape::Ellipse, 0, 0, 140, 64), {70, 32}, 1, true},
        {"star notch inside safe box", shaped_node(1, Shape::Star, 0, 0, 100, 96), {74, 26}, 1, true},
        {"star notch near the corner", shaped_node(1, Shape::Star, 0, 0, 100, 96), {80, 15}, 1, false},
        {"axis by its grown box", shaped_node(1, Shape::Rect, 0, 0, 500, 40, Role::Axis), {-2, 5}, 1, true},
        {"milestone by its grown box", shaped_node(1, Shape::Diamond, 0, 0, 100, 100, Role::Milestone), {1, 1}, 1,
         true},
        {"tolerance shrinks with zoom", shaped_node(1, Shape::Rect, 0, 0, 25, 25), {-2, 10}, 2, false},
    };
    for (const NodeCase& c : cases) {
        Doc doc;
        doc.nodes = {c.node};
        EXPECT_EQ(node_at(doc, c.p, c.zoom).has_value(), c.hit) << c.what;
    }
}

TEST(NodeAt, NothingThroughAnEmptyView) {
    Doc doc;
    doc.nodes = {shaped_node(1, Shape::Rect, 0, 0, 100, 100)};
    EXPECT_EQ(node_at(doc, {50, 50}, 0.0f), std::nullopt);
    EXPECT_EQ(node_at(doc, {50, 50}, -1.0f), std::nullopt);
    // NaN compares false with every number, so a plain `zoom <= 0` check would let it through.
    EXPECT_EQ(node_at(doc, {50, 50}, std::numeric_limits<float>::quiet_NaN()), std::nullopt);
}

TEST(PointInPolygon, CrossingRule) {
    const std::vector<Vec2> square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    EXPECT_TRUE(point_in_polygon(square, {5, 5}));
    EXPECT_FALSE(point_in_polygon(square, {15, 5}));
    EXPECT_FALSE(point_in_polygon(square, {5, -1}));
}

TEST(RouteGeometry, DistanceAndHalfPoint) {
    const std::vector<Vec2> route = {{0, 0}, {10, 0}, {10, 10}};
    EXPECT_FLOAT_EQ(distance_to_route(route, {5, 3}), 3.0f);
    // The point is past the end of the last segment, so the distance is to (10, 10): offsets 3 and
    // 4 give 5.
    EXPECT_FLOAT_EQ(distance_to_route(route, {13, 14}), 5.0f);
    // A single point makes no segment, and infinity can never be within a tolerance.
    EXPECT_EQ(distance_to_route(std::vector<Vec2>{{0, 0}}, {1, 1}), std::numeric_limits<float>::infinity());
    // A degenerate segment measures to its start.
    EXPECT_FLOAT_EQ(distance_to_route(std::vector<Vec2>{{0, 0}, {0, 0}}, {3, 4}), 5.0f);

    EXPECT_EQ(route_half_point(route), (Vec2{10, 0}));
    // The length is 0 + 4, so half of it, 2, falls in the second segment; the empty first one must
    // not cause a division by zero.
    EXPECT_EQ(route_half_point(std::vector<Vec2>{{0, 0}, {0, 0}, {4, 0}}), (Vec2{2, 0}));
    EXPECT_EQ(route_half_point(std::vector<Vec2>{{7, 8}}), (Vec2{7, 8}));
    EXPECT_EQ(route_half_point(std::vector<Vec2>{{7, 8}, {7, 8}}), (Vec2{7, 8}));
}

// Two pairs of nodes with straight connectors 4 units apart: (10, 5)-(100, 5)
// and (10, 9)-(100, 9).
Doc parallel_doc() {
    Doc doc;
    doc.nodes = {shaped_node(1, Shape::Rect, 0, 0, 10, 10), shaped_node(2, Shape::Rect, 100, 0, 10, 10),
                 shaped_node(3, Shape::Rect, 0, 4, 10, 10), shaped_node(4, Shape::Rect, 100, 4, 10, 10)};
    doc.edges = {straight_edge(10, 1, 2), straight_edge(11, 3, 4)};
    return doc;
}

TEST(EdgeAt, NearestWithinToleranceEarlierOnTies) {
    const Doc doc = parallel_doc();
    const NodeIndex index(doc.nodes);
    // Both lines are 2 away, at y = 5 and y = 9, and the tie goes to the edge that comes first in
    // doc.edges.
    EXPECT_EQ(edge_at(doc, index, {50, 7}, 1.0f), Id{10});
    EXPECT_EQ(edge_at(doc, index, {50, 8.5f}, 1.0f), Id{11});
    EXPECT_EQ(edge_at(doc, index, {50, 15}, 1.0f), std::nullopt);  // 6 from the lower line
    // At 5.9 from the lower line this still hits, while 6 above does not: the limit at zoom 1 lies
    // there.
    EXPECT_EQ(edge_at(doc, index, {50, 14.9f}, 1.0f), Id{11});
    EXPECT_EQ(edge_at(doc, index, {50, 7}, 0.0f), std::nullopt);
}

TEST(EdgeAt, LabelBoxCountsAsOnTheLine) {
    Doc doc = parallel_doc();
    // Only one edge is kept, since the line at y = 9 would be 4.5 from the probe and hit by
    // itself. The box reaches down to 5 + 8.8 = 13.8, so 13.5 is inside it though 8.5 from the
    // line.
    doc.edges = {straight_edge(10, 1, 2, "Label")};
    const NodeIndex index(doc.nodes);
    // The label box is centred on (55, 5) and 17.6 high.
    EXPECT_EQ(edge_at(doc, index, {55, 13.5f}, 1.0f), Id{10});
    doc.edges[0].label.clear();
    EXPECT_EQ(edge_at(doc, index, {55, 13.5f}, 1.0f), std::nullopt);
}

TEST(EdgeAt, MissingEndsAndKeptRoutes) {
    Doc doc = parallel_doc();
    // Node 99 does not exist, so this edge has no route to measure and must not disturb the
    // others.
    doc.edges.push_back(straight_edge(12, 1, 99));
    const NodeIndex index(doc.nodes);
    EXPECT_EQ(edge_at(doc, index, {50, 7}, 1.0f), Id{10});
    // Routes kept by the caller are used as given.
    const std::vector<std::optional<Route>> routes = {std::nullopt, Route{{0, 7}, {100, 7}}, std::nullopt};
    // Entries follow the order of doc.edges. The second puts edge 11 right on the point; by its
    // own line at y = 9 it would only tie with edge 10 and lose.
    EXPECT_EQ(edge_at(doc, index, {50, 7}, 1.0f, routes), Id{11});
}

}  // namespace
}  // namespace corv
