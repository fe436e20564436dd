/*
 * Checks the document model's free functions: reading hex colours, adding nodes and handing out
 * ids, walking connectors for depth and branch, and comparing documents. Each test builds its own
 * documents or edge lists, so no state passes between tests. Within a test the order of calls
 * matters for ids, because add_node moves the document's counter on or, once that is at the top,
 * depends on the ids already held. The graph queries get a bare list of edges, so they cannot tell
 * whether an end names a real node.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "model/doc_ops.h"
#include "model/types.h"

namespace corv {
namespace {

struct HexCase {
    const char* text;
    Rgba want;
};

// The digits are read as one number whose low 24 bits are red, green and blue, so short forms are
// not doubled: fff is 0x000fff, giving 0, 15, 255. Bits 24 to 31 are accepted but dropped, and
// alpha is 255 in every case. One plus sign may stand between the hashes and the digits. Text that
// does not parse gives opaque black.
TEST(ParseHexColor, Grammar) {
    const Rgba black{0, 0, 0, 255};
    const Rgba blue{30, 136, 229, 255};
    const HexCase cases[] = {
        {"#1e88e5", blue},
        {"1e88e5", blue},
        {"##1e88e5", blue},
        {"#1E88E5", blue},
        {"#fff", {0, 15, 255, 255}},
        {"#ff1e88e5", blue},
        {"#1ff1e88e5", black},          // needs 33 bits
        {"#00000000000ff", {0, 0, 255, 255}},  // leading zeros are not significant
        {"", black},
        {"#", black},
        {"+", black},
        {"#+", black},
        {"-ff", black},
        {" ff", black},
        {"f f", black},
        {"ff ", black},
        {"#fg", black},
        {"+ff", {0, 0, 255, 255}},
        {"#+ff", {0, 0, 255, 255}},
        {"++ff", black},
    };
    for (const auto& c : cases) EXPECT_EQ(parse_hex_color(c.text), c.want) << '"' << c.text << '"';
}

TEST(Doc, NewDocumentValues) {
    Doc d;
    EXPECT_EQ(d.kind, DiagramKind::Free);
    EXPECT_TRUE(d.nodes.empty());
    EXPECT_TRUE(d.edges.empty());
    EXPECT_EQ(d.next_id, 1u);
    EXPECT_EQ(d.theme, 0u);
    EXPECT_EQ(d.dir, Dir::Down);
    EXPECT_TRUE(d.auto_layout);
    EXPECT_EQ(d.gap, 1.0f);
}

TEST(AddNode, IdsSizesAndPlacement) {
    Doc d;
    const Id id = add_node(d, Shape::Rect, 100, 50, "A", default_style());
    EXPECT_EQ(id, 1u);
    EXPECT_EQ(d.next_id, 2u);
    ASSERT_EQ(d.nodes.size(), 1u);
    const Node& n = d.nodes.back();
    // The point passed in is the node's centre: 100 − 140 / 2 = 30 and 50 − 64 / 2 = 18.
    EXPECT_EQ(n.x, 30.0f);
    EXPECT_EQ(n.y, 18.0f);
    EXPECT_EQ(n.w, 140.0f);
    EXPECT_EQ(n.h, 64.0f);
    EXPECT_EQ(n.role, Role::Normal);
    EXPECT_EQ(n.text, "A");

    const struct {
        Shape shape;
        float w, h;
    } sizes[] = {{Shape::Text, 120, 32}, {Shape::Person, 200, 64}, {Shape::Circle, 80, 80},
                 {Shape::Cloud, 150, 100}, {Shape::Star, 100, 96}};
    for (const auto& s : sizes) {
        add_node(d, s.shape, 0, 0, "", default_style());
        EXPECT_EQ(d.nodes.back().w, s.w);
        EXPECT_EQ(d.nodes.back().h, s.h);
    }
    // The Rect took id 1, the five shapes 2 to 6.
    EXPECT_EQ(d.nodes.back().id, 6u);
}

TEST(TakeId, NeverRepeatsAnIdOnceTheCounterIsAtTheTop) {
    constexpr Id TOP = std::numeric_limits<Id>::max();
    Doc d;
    d.next_id = TOP - 1;
    EXPECT_EQ(add_node(d, Shape::Rect, 0, 0, "", default_style()), TOP - 1);
    EXPECT_EQ(d.next_id, TOP);
    // From here the counter stays and the smallest free id from 1 is taken.
    Edge e;
    e.id = 1;
    d.edges.push_back(e);
    // Renumbered so that the edge holds 1 and the node 3, which leaves 2 as the gap to find.
    d.nodes.back().id = 3;
    // The id returned is not reserved: nothing in the document holds 2 yet, so the add_node that
    // follows gets 2 again. The one after it passes 1, 2 and 3 and gets 4.
    EXPECT_EQ(take_id(d), 2u);
    EXPECT_EQ(add_node(d, Shape::Rect, 0, 0, "", default_style()), 2u);
    EXPECT_EQ(add_node(d, Shape::Rect, 0, 0, "", default_style()), 4u);
    EXPECT_EQ(d.next_id, TOP);
    // Nodes and edges share one id space, so both go into the list; sorting puts equal ids side by
    // side for adjacent_find.
    std::vector<Id> ids = node_ids(d.nodes);
    for (const Edge& edge : d.edges) ids.push_back(edge.id);
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end());

    // A connector end naming no node is taken too: a node with that id
    // would catch the connector.
    Doc dangling;
    dangling.next_id = TOP;
    Edge into;
    into.id = 2;
    into.from = 1;
    into.to = 3;
    dangling.edges.push_back(into);
    EXPECT_EQ(take_id(dangling), 4u);

    // Ids far above the element count leave the low ones free.
    Doc sparse;
    sparse.next_id = TOP;
    Node far;
    far.id = TOP;
    sparse.nodes.push_back(far);
    EXPECT_EQ(take_id(sparse), 1u);
}

TEST(DefaultStyle, Values) {
    const Style s = default_style();
    // The parentheses keep the commas inside the braces from splitting the macro's arguments.
    EXPECT_EQ(s.fill, (Rgba{0xcf, 0xd8, 0xdc, 255}));
    EXPECT_EQ(s.stroke, (Rgba{0x45, 0x5a, 0x64, 255}));
    EXPECT_EQ(s.text, (Rgba{35, 38, 43, 255}));
    EXPECT_EQ(s.stroke_width, 1.5f);
    EXPECT_EQ(s.font_size, 14.0f);
    EXPECT_FALSE(s.bold || s.dashed || s.shadow);
}

Edge link(Id from, Id to) {
    Edge e;
    e.from = from;
    e.to = to;
    return e;
}

// Depth counts the steps up through parents. branch_head gives the ancestor just below the root:
// in A → B → C both B and C yield B with true, while the root yields itself with false.
TEST(GraphQueries, ChainsFirstParentsAndCycles) {
    const Id A = 1, B = 2, C = 3;
    {
        const std::vector<Edge> e = {link(A, B), link(B, C)};
        EXPECT_EQ(node_depth(e, A), 0u);
        EXPECT_EQ(node_depth(e, B), 1u);
        EXPECT_EQ(node_depth(e, C), 2u);
        EXPECT_EQ(branch_head(e, A), std::make_pair(false, A));
        EXPECT_EQ(branch_head(e, B), std::make_pair(true, B));
        EXPECT_EQ(branch_head(e, C), std::make_pair(true, B));
    }
    {
        const std::vector<Edge> e = {link(A, C), link(B, C)};
        EXPECT_EQ(node_depth(e, C), 1u);
        EXPECT_EQ(branch_head(e, C), std::make_pair(true, C));
    }
    {
        // A cycle has no root, so the walk has to end at a node already visited: from A it goes up
        // to B, whose parent is A again. The flag is then false and the id is the last new node
        // reached.
        const std::vector<Edge> e = {link(A, B), link(B, A)};
        EXPECT_EQ(node_depth(e, A), 1u);
        EXPECT_EQ(node_depth(e, B), 1u);
        EXPECT_EQ(branch_head(e, A), std::make_pair(false, B));
    }
    {
        const std::vector<Edge> e = {link(A, B), link(B, C), link(C, A)};
        EXPECT_EQ(branch_head(e, A), std::make_pair(false, B));
    }
    {
        const std::vector<Edge> e = {link(A, A)};
        EXPECT_EQ(node_depth(e, A), 0u);
        EXPECT_TRUE(child_ids(e, A).empty());
        EXPECT_EQ(branch_head(e, A), std::make_pair(false, A));
    }
    {
        // Children come in edge order, the doubled link to B counts once and the self-link is left
        // out.
        const std::vector<Edge> e = {link(A, B), link(A, B), link(A, C), link(A, A)};
        EXPECT_EQ(child_ids(e, A), (std::vector<Id>{B, C}));
    }
    {
        const std::vector<Edge> e = {link(99, A)};  // 99 names no node
        EXPECT_EQ(node_depth(e, A), 1u);
    }
}

TEST(DocEq, FieldsOrderAndNaN) {
    Doc a;
    add_node(a, Shape::Rect, 0, 0, "one", default_style());
    add_node(a, Shape::Ellipse, 10, 10, "two", default_style());
    Edge e = link(1, 2);
    // The edge takes id 3 from the same counter as the nodes; node_ids below still lists just 1
    // and 2.
    e.id = a.next_id++;
    a.edges.push_back(e);
    EXPECT_TRUE(doc_eq(a, a));
    Doc copy = a;
    EXPECT_TRUE(doc_eq(a, copy));

    Doc moved = a;
    moved.nodes[0].x += 0.5f;
    EXPECT_FALSE(doc_eq(a, moved));

    Doc arrow = a;
    arrow.edges[0].style.arrow_start = true;
    EXPECT_FALSE(doc_eq(a, arrow));
    EXPECT_FALSE(edges_eq(a.edges, arrow.edges));

    Doc shadow = a;
    shadow.nodes[1].style.shadow = true;
    EXPECT_FALSE(doc_eq(a, shadow));

    Doc reordered = a;
    std::swap(reordered.nodes[0], reordered.nodes[1]);
    EXPECT_FALSE(doc_eq(a, reordered));

    // Floats compare by value, not by bits: 0.0 equals −0.0, while NaN makes a document differ
    // even from its own copy.
    Doc zero = a, negzero = a;
    zero.nodes[0].x = 0.0f;
    negzero.nodes[0].x = -0.0f;
    EXPECT_TRUE(doc_eq(zero, negzero));

    Doc nan = a;
    nan.nodes[0].x = std::nanf("");
    Doc nan_copy = nan;
    EXPECT_FALSE(doc_eq(nan, nan_copy));

    EXPECT_EQ(node_ids(a.nodes), (std::vector<Id>{1, 2}));
}

}  // namespace
}  // namespace corv
