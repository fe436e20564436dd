/*
 * Pins down where the canvas puts connection and resize handles and which of them a pointer
 * position hits. The tests place nodes in document units, look at them through a view, and compare
 * results in screen points, where x is the canvas origin plus the pan plus zoom times the document
 * x. Handle distances and hit ranges are screen lengths that do not scale with zoom.
 */
#include <gtest/gtest.h>

#include <vector>

#include "tests/model/doc_test_support.h"
#include "app/ui/canvas/handles.h"

namespace corv {
namespace {

using doc_test::box_node;

View view(Vec2 origin, Vec2 pan, float zoom) {
    View v;
    v.canvas_rect = {origin, origin + Vec2{800, 600}};
    v.pan = pan;
    v.zoom = zoom;
    return v;
}

TEST(ConnectionHandles, EighteenPointsOutsideAtEveryZoom) {
    Doc doc;
    doc.nodes = {box_node(1, 100, 100, 50, 40), box_node(2, 0, 0, 500, 10, Role::Axis)};
    // Screen box (210, 220)-(310, 300).
    const View v = view({0, 0}, {10, 20}, 2.0f);
    // The top handle sits at x (210 + 310) / 2 = 260 and y 220 - 18 = 202; doubling the zoom
    // leaves the 18 alone.
    EXPECT_EQ(connection_handles(doc, 1, v),
              (std::vector<ConnectionHandle>{{Side::Top, {260, 202}}, {Side::Right, {328, 260}},
                                             {Side::Bottom, {260, 318}}, {Side::Left, {192, 260}}}));
    // An axis node and an unknown id both give an empty list.
    EXPECT_TRUE(connection_handles(doc, 2, v).empty());
    EXPECT_TRUE(connection_handles(doc, 7, v).empty());
}

TEST(ConnectionHandleAt, WhoseHandlesAndWhen) {
    Doc doc;
    doc.nodes = {box_node(1, 100, 100, 50, 40), box_node(2, 400, 100, 50, 40),
                 box_node(3, 0, 300, 500, 10, Role::Axis)};
    const View v = view({0, 0}, {0, 0}, 1.0f);
    const Vec2 top1{125, 82};
    const std::vector<Id> one = {1}, two = {1, 2};
    EXPECT_EQ(connection_handle_at(doc, v, {one, std::nullopt}, top1 + Vec2{9.9f, 0}),
              (ConnectionHandleHit{Id{1}, Side::Top}));
    // Past the hit range the node is still reported, only without a side.
    EXPECT_EQ(connection_handle_at(doc, v, {one, std::nullopt}, top1 + Vec2{10, 0}),
              (ConnectionHandleHit{Id{1}, std::nullopt}));
    // With two selected the hovered node's handles count.
    EXPECT_EQ(connection_handle_at(doc, v, {two, Id{2}}, {475, 120}), (ConnectionHandleHit{Id{2}, Side::Right}));
    EXPECT_EQ(connection_handle_at(doc, v, {two, std::nullopt}, top1), ConnectionHandleHit{});
    EXPECT_EQ(connection_handle_at(doc, v, {{}, Id{3}}, {250, 282}), (ConnectionHandleHit{Id{3}, std::nullopt}));
    EXPECT_EQ(connection_handle_at(doc, v, {one, std::nullopt, true, false}, top1), ConnectionHandleHit{});
    EXPECT_EQ(connection_handle_at(doc, v, {one, std::nullopt, false, true}, top1), ConnectionHandleHit{});
    // At zoom 0.3 the top handle would be at (37.5, 30 - 18), exactly under the pointer, yet no
    // node is reported; at 0.35 the same spot hits.
    EXPECT_EQ(connection_handle_at(doc, view({0, 0}, {0, 0}, 0.3f), {one, std::nullopt}, {37.5f, 12}),
              ConnectionHandleHit{});
    EXPECT_EQ(connection_handle_at(doc, view({0, 0}, {0, 0}, 0.35f), {one, std::nullopt}, {43.75f, 17}),
              (ConnectionHandleHit{Id{1}, Side::Top}));
}

TEST(ResizeHandles, PositionsInHandleOrder) {
    Doc doc;
    doc.nodes = {box_node(1, 10, 20, 100, 50)};
    const View v = view({5, 5}, {0, 0}, 1.0f);
    EXPECT_EQ(resize_handle_positions(doc, 1, v),
              (std::vector<Vec2>{{15, 25}, {65, 25}, {115, 25}, {115, 50}, {115, 75}, {65, 75}, {15, 75}, {15, 50}}));
    EXPECT_TRUE(resize_handle_positions(doc, 9, v).empty());
}

TEST(ResizeHandleAt, OnlyTheSingleSelectedNonMilestone) {
    Doc doc;
    doc.nodes = {box_node(1, 10, 20, 100, 50), box_node(2, 300, 20, 4, 4),
                 box_node(3, 500, 20, 40, 40, Role::Milestone)};
    const View v = view({0, 0}, {0, 0}, 1.0f);
    const std::vector<Id> one = {1}, two = {1, 2}, tiny = {2}, milestone = {3};
    // The right handle is at (110, 45): 6 across and 1 down still hits, 7 across misses.
    EXPECT_EQ(resize_handle_at(doc, v, one, {116, 46}), (std::pair{Id{1}, ResizeHandle::Right}));
    EXPECT_EQ(resize_handle_at(doc, v, one, {117, 45}), std::nullopt);
    // The pointer is exactly on a handle here and in the milestone case, so only the selection
    // rule can refuse it.
    EXPECT_EQ(resize_handle_at(doc, v, two, {110, 45}), std::nullopt);
    EXPECT_EQ(resize_handle_at(doc, v, milestone, {500, 20}), std::nullopt);
    // Every handle of a tiny node is near: the lowest index wins.
    EXPECT_EQ(resize_handle_at(doc, v, tiny, {302, 22}), (std::pair{Id{2}, ResizeHandle::TopLeft}));
    // Zoom 0 would collapse every handle onto (0, 0), the queried point.
    EXPECT_EQ(resize_handle_at(doc, view({0, 0}, {0, 0}, 0.0f), one, {0, 0}), std::nullopt);
}

TEST(CanvasHitTests, ThroughTheView) {
    Doc doc;
    doc.nodes = {box_node(1, 10, 20, 100, 50)};
    const View v = view({100, 50}, {20, 10}, 2.0f);
    // Screen (220, 140) maps back to document (50, 40), inside the node; the canvas corner maps to
    // (-10, -5), outside it.
    EXPECT_EQ(node_at(doc, v, {100 + 20 + 2 * 50, 50 + 10 + 2 * 40}), Id{1});
    EXPECT_EQ(node_at(doc, v, {100, 50}), std::nullopt);
    EXPECT_EQ(node_at(doc, view({0, 0}, {0, 0}, 0.0f), {50, 40}), std::nullopt);
}

}  // namespace
}  // namespace corv
