/*
 * Checks the mind-map layout on small documents with hand-computed results, then against the naive
 * rules in corv::reference. Tests typically start from mind(), add nodes by size and centre point,
 * join them with connect() and read left and top edges back after layout_mind_map. The starting
 * positions are real input: a branch's x picks its side of the centre, and its y can pick its
 * place in the column. Coordinates are mostly compared exactly, so even the order of float
 * operations in the layout matters here.
 */
#include "layout/mind_layout.h"

#include <gtest/gtest.h>

#include <cmath>

#include "layout/tree_layout.h"
#include "tree_reference.h"
#include "tree_test_support.h"

namespace corv {
namespace {

using tree_test::by_id;
using tree_test::centre_x;
using tree_test::centre_y;
using tree_test::connect;
using tree_test::coordinate_bits;
using tree_test::node;

// A central node 180 × 60 centred on the origin.
Doc mind(float gap = 1.0f) {
    Doc doc;
    doc.kind = DiagramKind::Mind;
    doc.gap = gap;
    // The half width of 90 plus one level distance of 56 puts the inner edge of the first level at
    // 146 or -146 when gap is 1; many expectations below start from that number.
    doc.nodes.push_back(node(1, 180, 60));
    return doc;
}

TEST(MindMap, LevelsShareTheirInnerEdgeOnTheRight) {
    Doc doc = mind();
    doc.nodes.push_back(node(2, 130, 40, 300, 0));
    doc.nodes.push_back(node(3, 100, 34, 0, 0));
    doc.nodes.push_back(node(4, 60, 34, 0, 0));
    connect(doc, 1, 2);
    connect(doc, 2, 3);
    connect(doc, 2, 4);
    layout_mind_map(doc);
    EXPECT_EQ(by_id(doc, 2).x, 146.0f);  // 90 + 56
    EXPECT_EQ(by_id(doc, 3).x, 332.0f);  // 146 + 130 + 56
    EXPECT_EQ(by_id(doc, 4).x, 332.0f);
    // The children's block (34 + 14 + 34) is centred on the centre line, the branch with it.
    EXPECT_EQ(by_id(doc, 2).y, -20.0f);
    EXPECT_EQ(by_id(doc, 3).y, -41.0f);
    EXPECT_EQ(by_id(doc, 4).y, 7.0f);
    EXPECT_EQ(by_id(doc, 1).x, -90.0f);  // the centre never moves
    EXPECT_EQ(by_id(doc, 1).y, -30.0f);
}

// All three branches start at the centre's own x, so position cannot decide their side. Each goes
// where fewer nodes have been put so far, which makes the result depend on the order of the
// connections.
TEST(MindMap, NewBranchesOnTheCentreAreSharedOutTiesGoingRight) {
    Doc doc = mind();
    for (Id id : {2, 3, 4}) {
        doc.nodes.push_back(node(id, 100, 40));
        connect(doc, 1, id);
    }
    layout_mind_map(doc);
    EXPECT_EQ(by_id(doc, 2).x, 146.0f);   // right (0 <= 0)
    EXPECT_EQ(by_id(doc, 3).x, -246.0f);  // left (1 > 0), its right edge at -146
    EXPECT_EQ(by_id(doc, 4).x, 146.0f);   // right (1 <= 1)
    // On the centre line the creation order stands: 2 above 4, the pair centred.
    EXPECT_EQ(by_id(doc, 2).y, -47.0f);
    EXPECT_EQ(by_id(doc, 4).y, 7.0f);
    EXPECT_EQ(by_id(doc, 3).y, -20.0f);
}

// Offsets of 0.5 and -0.9 are both less than 1 from the centre, so nodes 3 and 4 count as
// undecided. Node 2 must be connected first: its subtree of 3 has to be on the right side's count
// before the others are shared out.
TEST(MindMap, UndecidedBranchesGoToTheSideWithFewerNodes) {
    Doc doc = mind();
    doc.nodes.push_back(node(2, 100, 40, 300, 0));  // right, with two children: 3 nodes
    doc.nodes.push_back(node(3, 100, 40, 0.5f, 0));
    doc.nodes.push_back(node(4, 100, 40, -0.9f, 0));
    doc.nodes.push_back(node(5, 100, 40, 300, 0));
    doc.nodes.push_back(node(6, 100, 40, 300, 0));
    connect(doc, 1, 2);
    connect(doc, 1, 3);
    connect(doc, 1, 4);
    connect(doc, 2, 5);
    connect(doc, 2, 6);
    layout_mind_map(doc);
    EXPECT_LT(by_id(doc, 3).x, 0.0f);  // 3 > 0: left
    EXPECT_LT(by_id(doc, 4).x, 0.0f);  // 3 > 1: left
}

// Only the branch's own centre chooses the side. Node 3 starts far to the right at 400 and still
// follows its parent to the left, where levels line up by their right edges.
TEST(MindMap, DraggedBranchChangesSideWithItsSubtreeMirrored) {
    Doc doc = mind();
    doc.nodes.push_back(node(2, 130, 40, -400, 0));
    doc.nodes.push_back(node(3, 100, 34, 400, 0));
    connect(doc, 1, 2);
    connect(doc, 2, 3);
    layout_mind_map(doc);
    EXPECT_EQ(by_id(doc, 2).x + 130.0f, -146.0f);              // right edge
    EXPECT_EQ(by_id(doc, 3).x + 100.0f, -146.0f - 130 - 56);  // right edge of the next level
    EXPECT_EQ(centre_y(by_id(doc, 3)), 0.0f);
}

// The vertical order is used only when every branch on the side is more than 0.5 away from the
// centre line. One branch on the line is enough to fall back to connection order, which is what
// the second document shows.
TEST(MindMap, BranchesOffTheCentreLineKeepTheirVerticalOrder) {
    Doc doc = mind();
    doc.nodes.push_back(node(2, 100, 40, 300, 100));
    doc.nodes.push_back(node(3, 100, 40, 300, -100));  // dragged above its sibling
    connect(doc, 1, 2);
    connect(doc, 1, 3);
    // Copied before the first layout, because layout_mind_map overwrites the positions that the
    // second case needs as input.
    Doc on_line = doc;
    on_line.nodes[2] = node(3, 100, 40, 300, 0.5f);  // exactly 0.5 off still counts as on the line

    layout_mind_map(doc);
    EXPECT_EQ(by_id(doc, 3).y, -47.0f);
    EXPECT_EQ(by_id(doc, 2).y, 7.0f);

    layout_mind_map(on_line);
    EXPECT_EQ(by_id(on_line, 2).y, -47.0f);
    EXPECT_EQ(by_id(on_line, 3).y, 7.0f);
}

// Equal keys keep their input order: 1 stays before 4 at centre 5. Id 99 has no node and is
// expected right after 3, the place a key of +0 gives it. The order must also put -0 before +0; a
// plain < treats them as equal and would leave 3 ahead of 2.
TEST(MindMap, SortByCentreYIsStableUnderTheTotalOrder) {
    Doc doc;
    doc.nodes = {node(1, 10, 10, 0, 5), node(2, 10, 10, 0, -0.0f), node(3, 10, 0, 0, 0),
                 node(4, 10, 10, 0, 5), node(5, 10, 10, 0, -3)};
    doc.nodes[1].y = -0.0f;  // centre -0
    // The height has to be negative zero as well, since -0 plus half of +0 would give a centre of
    // +0.
    doc.nodes[1].h = -0.0f;
    doc.nodes[2].y = 0.0f;   // centre +0
    std::vector<Id> ids = {1, 3, 2, 4, 99, 5};
    sort_ids_by_centre_y(doc, ids);
    EXPECT_EQ(ids, (std::vector<Id>{5, 2, 3, 99, 1, 4}));
}

// Root 10 has three children. Without the tie, root 1 has two distinct ones, but its self-loop and
// repeated edge would lift it to four and make it win if they were counted. With the tie both have
// three, and 10 wins because it comes later in the node list.
TEST(MindMap, CentralNodeIsTheRootWithMostChildrenLaterWinningTies) {
    for (const bool tie : {false, true}) {
        Doc doc = mind();
        doc.nodes.push_back(node(10, 100, 40, 0, 0));  // a second root
        for (Id id = 2; id <= 7; ++id) doc.nodes.push_back(node(id, 60, 30, 1000, 1000));
        connect(doc, 1, 2);
        connect(doc, 1, 3);
        if (tie) connect(doc, 1, 4);
        connect(doc, 1, 1);  // self-loops do not count
        connect(doc, 1, 2);  // nor repeats
        connect(doc, 10, 5);
        connect(doc, 10, 6);
        connect(doc, 10, 7);
        const Doc before = doc;
        layout_mind_map(doc);
        SCOPED_TRACE(tie);
        EXPECT_EQ(by_id(doc, 5).x, 50.0f + 56.0f);  // 10's tree moved
        EXPECT_EQ(by_id(doc, 2).x, by_id(before, 2).x);
        EXPECT_EQ(by_id(doc, 2).y, by_id(before, 2).y);
        EXPECT_EQ(by_id(doc, 1).x, by_id(before, 1).x);
    }
}

// The only connected node has the Axis role, so it does not become a branch. Comparing coordinate
// bits also catches a position that was rewritten with a slightly different value.
TEST(MindMap, CentralNodeWithoutChildrenMovesNothing) {
    Doc doc = mind();
    doc.nodes.push_back(node(2, 100, 40, 12.5f, 7.25f, Role::Axis));
    connect(doc, 1, 2);
    const Doc before = doc;
    layout_mind_map(doc);
    EXPECT_EQ(coordinate_bits(doc), coordinate_bits(before));
}

// A gap of 1.5 scales both distances: 14 between siblings becomes 21, and 56 between levels
// becomes 84.
TEST(MindMap, BranchCentredOnTheBlockOfItsThreeLeaves) {
    Doc doc = mind(1.5f);
    doc.nodes.push_back(node(2, 100, 40, 300, 0));
    for (Id id : {3, 4, 5}) {
        doc.nodes.push_back(node(id, 80, 34, 300, 0));
        connect(doc, 2, id);
    }
    connect(doc, 1, 2);
    layout_mind_map(doc);
    // Block: 3 × 34 + 2 × 14 × 1.5 = 144, centred on the centre line.
    EXPECT_EQ(by_id(doc, 3).y, -72.0f);
    EXPECT_EQ(by_id(doc, 4).y, -72.0f + 34 + 21);
    EXPECT_EQ(by_id(doc, 5).y, -72.0f + 2 * (34 + 21));
    EXPECT_EQ(centre_y(by_id(doc, 2)), 0.0f);
    EXPECT_EQ(by_id(doc, 2).x, 90.0f + 84.0f);
}

// Node 3 is reached through 2 before 4 gets its turn, so it belongs to 2. As an only child of
// equal height it shares its parent's centre, and each branch keeps a band of 40: the pair spans
// 94, from -47.
TEST(MindMap, EdgesBackToPlacedNodesAreIgnored) {
    Doc doc = mind();
    for (Id id : {2, 3, 4}) doc.nodes.push_back(node(id, 100, 40, 300, 0));
    connect(doc, 1, 2);
    connect(doc, 1, 4);
    connect(doc, 2, 3);
    connect(doc, 3, 2);  // back to its parent
    connect(doc, 4, 3);  // 3 already has its first parent
    connect(doc, 3, 3);
    layout_mind_map(doc);
    EXPECT_EQ(by_id(doc, 3).x, 146.0f + 100 + 56);
    EXPECT_EQ(centre_y(by_id(doc, 3)), centre_y(by_id(doc, 2)));
    EXPECT_EQ(by_id(doc, 2).y, -47.0f);
    EXPECT_EQ(by_id(doc, 4).y, 7.0f);
}

TEST(MindMap, OneSidedMapLeavesTheEmptySideAlone) {
    // Every branch to the left: the right side has none and must not disturb anything.
    Doc doc = mind();
    doc.nodes.push_back(node(2, 100, 40, -300, 0));
    connect(doc, 1, 2);
    Doc literal = doc;
    layout_mind_map(doc);
    reference::layout_mind_map(literal);
    EXPECT_EQ(coordinate_bits(doc), coordinate_bits(literal));
    EXPECT_EQ(by_id(doc, 2).x, -246.0f);
    EXPECT_EQ(by_id(doc, 2).y, -20.0f);
}

// The depth rules out one call-stack frame per level. Exact comparison still works because the
// values are whole numbers and the largest x, 15,599,834, stays below 2^24, up to which a float
// holds every integer.
TEST(MindMap, ChainOfOneHundredThousandNodes) {
    constexpr Id N = 100000;
    Doc doc = mind();
    for (Id id = 2; id <= N; ++id) doc.nodes.push_back(node(id, 100, 40, 5, 9));
    for (Id id = 1; id < N; ++id) connect(doc, id, id + 1);
    layout_mind_map(doc);
    for (Id id = 2; id <= N; ++id) {
        // Nodes were added in id order starting at 1, so id - 1 is the index.
        const Node& n = doc.nodes[id - 1];
        ASSERT_EQ(n.x, 146.0f + static_cast<float>(id - 2) * 156.0f) << id;
        ASSERT_EQ(n.y, -20.0f) << id;
    }
}

// Nodes are paired 1 <-> 2, 3 <-> 4 and so on, so a connector enters each of them and there is no
// root to act as the centre.
TEST(MindMap, GraphOfCyclesOnlyStaysPut) {
    Doc doc;
    doc.kind = DiagramKind::Mind;
    for (Id id = 1; id <= 3000; ++id) doc.nodes.push_back(node(id, 50, 20, float(id), 1));
    for (Id id = 1; id <= 3000; ++id) connect(doc, id, id % 2 == 0 ? id - 1 : id + 1);
    const Doc before = doc;
    layout_mind_map(doc);
    EXPECT_EQ(coordinate_bits(doc), coordinate_bits(before));
}

// The seed is the whole input of random_doc, so the number printed on failure is enough to rebuild
// the document.
TEST(MindMap, SameAsTheLiteralRulesOnRandomDocuments) {
    for (std::uint32_t seed = 1; seed <= 3000; ++seed) {
        Doc fast = tree_test::random_doc(seed);
        Doc literal = fast;
        layout_mind_map(fast);
        reference::layout_mind_map(literal);
        ASSERT_EQ(coordinate_bits(fast), coordinate_bits(literal)) << seed;
    }
}

// Ids serve as lookup keys only, so renumbering must not move a node. The reference runs on the
// sparse copy too, which ties both results to the literal rules.
TEST(MindMap, SparseIdsGiveTheSameLayout) {
    for (std::uint32_t seed = 1; seed <= 1000; ++seed) {
        Doc dense = tree_test::random_doc(seed);
        Doc sparse = tree_test::with_sparse_ids(dense);
        Doc literal = sparse;
        layout_mind_map(dense);
        layout_mind_map(sparse);
        reference::layout_mind_map(literal);
        ASSERT_EQ(tree_test::coordinate_bits(sparse), tree_test::coordinate_bits(dense)) << seed;
        ASSERT_EQ(tree_test::coordinate_bits(sparse), tree_test::coordinate_bits(literal)) << seed;
    }
}

}  // namespace
}  // namespace corv
