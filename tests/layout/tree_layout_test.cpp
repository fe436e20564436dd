/*
 * Checks the org chart layout and the steps under it: finding roots, building the breadth-first
 * forest and measuring levels. The early tests look at each step alone, using the Forest helper to
 * translate between node ids and forest entries. The OrgChart tests then run layout_org_chart on
 * whole documents and compare positions exactly. The last two feed random documents to both the
 * indexed layout and the naive one in corv::reference, which must agree bit for bit.
 */
#include "layout/tree_layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "tree_reference.h"
#include "tree_test_support.h"

namespace corv {
namespace {

using tree_test::by_id;
using tree_test::centre_x;
using tree_test::centre_y;
using tree_test::connect;
using tree_test::node;

// The forest below the first nodes carrying `roots`.
struct Forest {
    // Three numberings meet here: ids, positions in doc.nodes, and entries in the forest. The
    // constructor turns ids into positions because build_forest works on those.
    LayoutGraph graph;
    TreeForest forest;

    Forest(const Doc& doc, std::initializer_list<Id> roots) : graph(layout_graph(doc)) {
        std::vector<std::uint32_t> positions;
        for (Id r : roots) positions.push_back(graph.index.find(r));
        forest = build_forest(graph, positions);
    }
    // Goes from id to position to entry. NONE comes back both for an id that no node carries and
    // for a node the forest does not reach, which is what contains() relies on.
    std::uint32_t entry(Id id) const {
        const std::uint32_t p = graph.index.find(id);
        return p == LayoutGraph::NONE ? p : forest.entry_of[p];
    }
    bool contains(Id id) const { return entry(id) != LayoutGraph::NONE; }
    // The children of entry k lie next to each other from kids_begin[k] up to, but not including,
    // kids_begin[k + 1]. Ask only for ids that contains() accepts, since k is used as an index
    // without a check.
    std::vector<Id> children(Id id) const {
        const std::uint32_t k = entry(id);
        std::vector<Id> ids;
        for (std::uint32_t c = forest.kids_begin[k]; c < forest.kids_begin[k + 1]; ++c)
            ids.push_back(graph.doc->nodes[forest.node[c]].id);
        return ids;
    }
};

// The gap is left at its default. The distances expected below, 32 between siblings and 64 between
// levels and between trees, are those of a gap of 1.
Doc org(Dir dir = Dir::Down) {
    Doc doc;
    doc.kind = DiagramKind::Org;
    doc.dir = dir;
    return doc;
}

TEST(FindRoots, NormalNodesThatNoConnectorEntersInNodeOrder) {
    Doc doc = org();
    doc.nodes = {node(1, 10, 10), node(2, 10, 10), node(3, 10, 10), node(4, 10, 10, 0, 0, Role::Axis),
                 node(5, 10, 10), node(6, 10, 10)};
    connect(doc, 1, 2);
    connect(doc, 3, 3);   // a self-loop makes no parent
    connect(doc, 4, 5);   // from an Axis node still counts
    connect(doc, 99, 6);  // so does a missing source
    EXPECT_EQ(find_roots(doc), (std::vector<Id>{1, 3}));

    // Without edges nothing has a parent, and node 4 is still left out because of its Axis role.
    doc.edges = {};
    EXPECT_EQ(find_roots(doc), (std::vector<Id>{1, 2, 3, 5, 6}));
}

// The role is judged node by node: the first node with id 7 is a Milestone, yet the later Normal
// one makes 7 a root. It is listed after 1 because that Normal node comes later.
TEST(FindRoots, RepeatedIdIsListedOnce) {
    Doc doc = org();
    doc.nodes = {node(7, 10, 10, 0, 0, Role::Milestone), node(1, 10, 10), node(7, 10, 10),
                 node(1, 10, 10)};
    EXPECT_EQ(find_roots(doc), (std::vector<Id>{1, 7}));
}

TEST(BuildChildren, BreadthFirstFirstParentWinsOnlyNormalNodes) {
    Doc doc = org();
    for (Id id = 1; id <= 7; ++id) doc.nodes.push_back(node(id, 10, 10));
    doc.nodes.push_back(node(8, 10, 10, 0, 0, Role::Milestone));
    // 1 -> 2, 3; 3 -> 4 and 2 -> 4; 3 -> 5 twice; 5 -> 1 (back up);
    // 1 -> 8 (milestone), 1 -> 99 (missing); 6 <-> 7 a cycle nobody enters.
    connect(doc, 1, 2);
    connect(doc, 1, 3);
    connect(doc, 3, 4);
    connect(doc, 2, 4);
    connect(doc, 3, 5);
    connect(doc, 3, 5);
    connect(doc, 5, 1);
    connect(doc, 1, 8);
    connect(doc, 1, 99);
    connect(doc, 6, 7);
    connect(doc, 7, 6);
    EXPECT_TRUE(find_roots(doc).empty());  // 5 -> 1 leads back into the top
    // Node 1 has to be passed in by hand, since the edge from 5 keeps it from being a root.
    const Forest children(doc, {1});
    // Nodes 1 to 5, each once, although 4 and 5 are both entered by two edges.
    EXPECT_EQ(children.forest.size(), 5u);
    EXPECT_EQ(children.children(1), (std::vector<Id>{2, 3}));
    // 2 takes its turn before 3, so 4 is 2's although the edge 3 -> 4 comes first.
    EXPECT_EQ(children.children(2), (std::vector<Id>{4}));
    EXPECT_EQ(children.children(3), (std::vector<Id>{5}));
    EXPECT_TRUE(children.children(4).empty());
    EXPECT_TRUE(children.children(5).empty());
    EXPECT_FALSE(children.contains(6));
    EXPECT_FALSE(children.contains(8));
}

// A second turn for node 1 would find 2 already taken and could replace its children with an empty
// list, so the repeated root must be dropped.
TEST(BuildChildren, RootGivenTwiceKeepsItsChildren) {
    Doc doc = org();
    doc.nodes = {node(1, 10, 10), node(2, 10, 10)};
    connect(doc, 1, 2);
    const Forest children(doc, {1, 1});
    EXPECT_EQ(children.forest.size(), 2u);
    EXPECT_EQ(children.children(1), (std::vector<Id>{2}));
}

TEST(ComputeLevels, DepthAndLargestMainSizePerDepth) {
    Doc doc = org();
    doc.nodes = {node(1, 100, 30), node(2, 60, 40), node(3, 80, 90), node(4, 20, 10)};
    connect(doc, 1, 2);
    connect(doc, 1, 3);
    connect(doc, 3, 4);
    ASSERT_EQ(find_roots(doc), (std::vector<Id>{1}));
    const Forest f(doc, {1});
    // tree_levels takes forest entries, not ids. With a single root, entry 0 is node 1.
    const std::uint32_t roots[] = {0};
    const TreeLevels down = tree_levels(f.forest, roots, Dir::Down);
    EXPECT_EQ(down.depth[f.entry(1)], 0u);
    EXPECT_EQ(down.depth[f.entry(3)], 1u);
    EXPECT_EQ(down.depth[f.entry(4)], 2u);
    // Down measures heights: 30, then the larger of 40 and 90, then 10. Right measures widths
    // instead: 100, the larger of 60 and 80, then 20.
    EXPECT_EQ(down.sizes, (std::vector<float>{30, 90, 10}));
    const TreeLevels right = tree_levels(f.forest, roots, Dir::Right);
    EXPECT_EQ(right.sizes, (std::vector<float>{100, 80, 20}));
    // Below an inner node, depths count from it and the rest stays out.
    const std::uint32_t inner[] = {f.entry(3)};
    const TreeLevels below = tree_levels(f.forest, inner, Dir::Down);
    EXPECT_EQ(below.depth[f.entry(4)], 1u);
    EXPECT_EQ(below.depth[f.entry(2)], LayoutGraph::NONE);
    EXPECT_EQ(below.sizes, (std::vector<float>{90, 10}));
}

TEST(OrgChart, RootOverThreeLeafChildren) {
    Doc doc = org();
    doc.nodes = {node(1, 140, 64), node(2, 140, 64), node(3, 140, 64), node(4, 140, 64)};
    for (Id c : {2, 3, 4}) connect(doc, 1, c);
    layout_org_chart(doc);
    // Bands of 140, 32 apart: a block of 484 with the root over its middle.
    EXPECT_EQ(by_id(doc, 1).x, 172.0f);
    EXPECT_EQ(by_id(doc, 1).y, 0.0f);
    EXPECT_EQ(by_id(doc, 2).x, 0.0f);
    EXPECT_EQ(by_id(doc, 3).x, 172.0f);
    EXPECT_EQ(by_id(doc, 4).x, 344.0f);
    // The root's height of 64 plus the level distance of 64.
    for (Id c : {2, 3, 4}) EXPECT_EQ(by_id(doc, c).y, 64.0f + 64.0f);
}

// The children take 100 + 32 + 100 = 232 of the root's 300, so the remaining 68 is split into 34
// on each side.
TEST(OrgChart, WideRootCentresTheBlockBelowIt) {
    Doc doc = org();
    doc.nodes = {node(1, 300, 64), node(2, 100, 64), node(3, 100, 64)};
    connect(doc, 1, 2);
    connect(doc, 1, 3);
    layout_org_chart(doc);
    EXPECT_EQ(by_id(doc, 1).x, 0.0f);
    EXPECT_EQ(by_id(doc, 2).x, 34.0f);
    EXPECT_EQ(by_id(doc, 3).x, 166.0f);  // 34 + 100 + 32; 34 left over on the far side too
}

// Level 1 is as tall as node 3, 90, and its shorter member is centred in that band instead of
// being aligned to its top. Node 4 starts below the full 90, even though its own parent is only 40
// tall.
TEST(OrgChart, OneLevelSharesItsCentreLineBelowTheTallestNode) {
    Doc doc = org();
    doc.nodes = {node(1, 100, 50), node(2, 100, 40), node(3, 100, 90), node(4, 100, 20)};
    connect(doc, 1, 2);
    connect(doc, 1, 3);
    connect(doc, 2, 4);
    doc.gap = 0.5f;
    layout_org_chart(doc);
    const float level1 = 50.0f + 32.0f;  // root band, then 64 × 0.5
    EXPECT_EQ(centre_y(by_id(doc, 2)), level1 + 45.0f);
    EXPECT_EQ(centre_y(by_id(doc, 3)), level1 + 45.0f);
    EXPECT_EQ(by_id(doc, 4).y, level1 + 90.0f + 32.0f);
}

// Breadth-first order decides: 3 takes its turn before 4, so 5 ends up on the same level as 4. A
// child with no siblings and its parent's width sits exactly under that parent, which is why equal
// centres prove who the parent is.
TEST(OrgChart, NodeWithTwoParentsSitsUnderTheNearerOne) {
    Doc doc = org();
    for (Id id = 1; id <= 5; ++id) doc.nodes.push_back(node(id, 100, 40));
    connect(doc, 1, 2);
    connect(doc, 1, 3);
    connect(doc, 2, 4);
    connect(doc, 3, 5);
    connect(doc, 4, 5);  // deeper parent: ignored
    connect(doc, 3, 4);  // same depth, later in the work list: ignored
    layout_org_chart(doc);
    EXPECT_EQ(centre_x(by_id(doc, 4)), centre_x(by_id(doc, 2)));
    EXPECT_EQ(centre_x(by_id(doc, 5)), centre_x(by_id(doc, 3)));
    EXPECT_EQ(by_id(doc, 5).y, by_id(doc, 4).y);
}

// The gap of 2 doubles both distances, to 64 between siblings and 128 between trees. Node 4 is a
// tree of its own and starts again at level 0.
TEST(OrgChart, SecondTreeStartsAfterTheFirstTreesExtent) {
    Doc doc = org();
    doc.nodes = {node(1, 100, 40), node(2, 100, 40), node(3, 100, 40), node(4, 150, 40)};
    connect(doc, 1, 2);
    connect(doc, 1, 3);
    doc.gap = 2.0f;
    layout_org_chart(doc);
    // First tree: 100 + 64 + 100 = 264; then 128 of root gap.
    EXPECT_EQ(by_id(doc, 1).x, 82.0f);
    EXPECT_EQ(by_id(doc, 4).x, 264.0f + 128.0f);
    EXPECT_EQ(by_id(doc, 4).y, 0.0f);
}

// Node 1 is the only root, and its move to 0 shows that the layout did run. An incoming edge is
// enough to stop 3 and 6 from being roots, even when its source can never place them.
TEST(OrgChart, UnplacedNodesKeepTheirCoordinates) {
    Doc doc = org();
    doc.nodes = {node(1, 100, 40, 500, 500),  node(2, 100, 40, 10, 10, Role::Axis),
                 node(3, 100, 40, -70, 33),   node(4, 100, 40, 800, 900),
                 node(5, 100, 40, 900, 800),  node(6, 100, 40, 1, 2)};
    connect(doc, 2, 3);   // only an Axis node leads to 3
    connect(doc, 4, 5);   // 4 <-> 5 a cycle nobody enters
    connect(doc, 5, 4);
    connect(doc, 99, 6);  // only a missing id leads to 6
    const Doc before = doc;
    layout_org_chart(doc);
    EXPECT_EQ(by_id(doc, 1).x, 0.0f);
    for (Id id : {2, 3, 4, 5, 6}) {
        EXPECT_EQ(by_id(doc, id).x, by_id(before, id).x) << id;
        EXPECT_EQ(by_id(doc, id).y, by_id(before, id).y) << id;
    }
}

TEST(OrgChart, BackEdgeToAnAncestorIsIgnored) {
    Doc doc = org();
    doc.nodes = {node(1, 100, 40), node(2, 100, 40), node(3, 100, 40)};
    connect(doc, 1, 2);
    connect(doc, 2, 3);
    connect(doc, 3, 1);  // 1 is no longer a root: nothing is placed
    Doc cyclic = doc;
    layout_org_chart(cyclic);
    EXPECT_EQ(tree_test::coordinate_bits(cyclic), tree_test::coordinate_bits(doc));

    // With this edge redirected, nothing enters node 1 any more, so it is a root again and the
    // chain 1, 2, 3 gets placed. Node 3 is two levels of 40 + 64 down.
    doc.edges.back().to = 2;  // 3 -> 2 goes back up to its parent
    layout_org_chart(doc);
    EXPECT_EQ(by_id(doc, 3).y, 2 * (40.0f + 64.0f));
    EXPECT_EQ(by_id(doc, 2).x, by_id(doc, 1).x);
}

// Swapping width and height and turning the direction must give the same picture with x and y
// exchanged. Centres are compared because the sizes differ between the two documents.
TEST(OrgChart, RightMirrorsDownAcrossTheDiagonal) {
    Doc down = org(Dir::Down);
    down.nodes = {node(1, 140, 64), node(2, 100, 30), node(3, 120, 50), node(4, 80, 20)};
    connect(down, 1, 2);
    connect(down, 1, 3);
    connect(down, 3, 4);
    Doc right = org(Dir::Right);
    right.edges = down.edges;
    for (const Node& n : down.nodes) right.nodes.push_back(node(n.id, n.h, n.w));
    layout_org_chart(down);
    layout_org_chart(right);
    for (std::size_t i = 0; i < down.nodes.size(); ++i) {
        EXPECT_EQ(centre_x(right.nodes[i]), centre_y(down.nodes[i])) << i;
        EXPECT_EQ(centre_y(right.nodes[i]), centre_x(down.nodes[i])) << i;
    }
    // Node 3 is the widest of its level at 50, so its left edge is the level's start: the root's
    // width of 64 plus the distance of 64.
    EXPECT_EQ(right.nodes[2].x, 64.0f + 64.0f);  // level bands as wide as their widest node
}

// If the repeated edge added a second child, node 3 would be pushed further right than 100 + 32 =
// 132. The two children span 232, so the root's left edge is 116 - 50 = 66.
TEST(OrgChart, DuplicateEdgesSelfLoopsAndRepeatedIds) {
    Doc doc = org();
    doc.nodes = {node(1, 100, 40), node(2, 100, 40), node(2, 60, 20), node(3, 100, 40)};
    connect(doc, 1, 1);
    connect(doc, 1, 2);
    connect(doc, 1, 2);
    connect(doc, 1, 3);
    connect(doc, 2, 2);
    layout_org_chart(doc);
    // Sizes come from the first node with an id; every node with it is placed.
    EXPECT_EQ(centre_x(doc.nodes[1]), 50.0f);
    EXPECT_EQ(centre_x(doc.nodes[2]), 50.0f);
    EXPECT_EQ(centre_y(doc.nodes[2]), 40.0f + 64.0f + 20.0f);
    EXPECT_EQ(doc.nodes[3].x, 132.0f);
    EXPECT_EQ(doc.nodes[0].x, 66.0f);
}

// Rules out a stack frame per level. The values stay exact in float, as the largest y is 99,999 ×
// 128 = 12,799,872, below 2^24.
TEST(OrgChart, ChainOfOneHundredThousandNodes) {
    constexpr Id N = 100000;
    Doc doc = org();
    for (Id id = 1; id <= N; ++id) doc.nodes.push_back(node(id, 140, 64, 3, 7));
    for (Id id = 1; id < N; ++id) connect(doc, id, id + 1);
    layout_org_chart(doc);
    for (Id id = 1; id <= N; ++id) {
        const Node& n = doc.nodes[id - 1];
        ASSERT_EQ(n.x, 0.0f) << id;
        ASSERT_EQ(n.y, static_cast<float>(id - 1) * 128.0f) << id;
    }
}

// Nodes form rings of three, 1 -> 2 -> 3 -> 1 and so on, so each one is entered and no root
// exists.
TEST(OrgChart, GraphOfCyclesOnlyStaysPut) {
    Doc doc = org();
    for (Id id = 1; id <= 3000; ++id) doc.nodes.push_back(node(id, 50, 20, float(id), 0));
    for (Id id = 1; id <= 3000; ++id) connect(doc, id, id % 3 == 0 ? id - 2 : id + 1);
    const Doc before = doc;
    layout_org_chart(doc);
    EXPECT_TRUE(find_roots(doc).empty());
    EXPECT_EQ(tree_test::coordinate_bits(doc), tree_test::coordinate_bits(before));
}

TEST(OrgChart, SameAsTheLiteralRulesOnRandomDocuments) {
    for (std::uint32_t seed = 1; seed <= 3000; ++seed) {
        Doc fast = tree_test::random_doc(seed);
        Doc literal = fast;
        // Roots are compared before any layout, so a difference there is reported as such and not
        // as a puzzling shift in coordinates.
        ASSERT_EQ(find_roots(fast), reference::find_roots(literal)) << seed;
        layout_org_chart(fast);
        reference::layout_org_chart(literal);
        ASSERT_EQ(tree_test::coordinate_bits(fast), tree_test::coordinate_bits(literal)) << seed;
    }
}

// Guards the id lookup: replacing the ids by sparse ones must leave the coordinates unchanged, in
// the fast layout and measured against the reference.
TEST(OrgChart, SparseIdsGiveTheSameLayout) {
    for (std::uint32_t seed = 1; seed <= 1000; ++seed) {
        Doc dense = tree_test::random_doc(seed);
        Doc sparse = tree_test::with_sparse_ids(dense);
        Doc literal = sparse;
        layout_org_chart(dense);
        layout_org_chart(sparse);
        reference::layout_org_chart(literal);
        ASSERT_EQ(tree_test::coordinate_bits(sparse), tree_test::coordinate_bits(dense)) << seed;
        ASSERT_EQ(tree_test::coordinate_bits(sparse), tree_test::coordinate_bits(literal)) << seed;
    }
}

}  // namespace
}  // namespace corv
