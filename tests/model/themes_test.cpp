/*
 * Checks theme colouring first for one style at a time, through theme_style and text_color_on,
 * then for whole documents, through apply_theme. Small hand-built documents pin exact colours for
 * each diagram kind tested, while random ones are compared with apply_theme_literally, a slow
 * reference that walks the graph anew for each node. The reference takes its colours from theme_of
 * and theme_style, so that comparison checks levels and branches, and the hex values written out
 * in the fixed cases check the colours. The last two tests use graphs of 50000 nodes and more,
 * with expected colours worked out by hand.
 */
#include "model/themes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "model/doc_ops.h"

namespace corv {
namespace {

constexpr Rgba WHITE{255, 255, 255, 255};
constexpr Rgba hex(const char* text) { return parse_hex_color(text); }

// One call of theme_style with the colours it must give. The bold field does double duty: it is
// true just for the rows of depth 0, so the loop also derives the expected stroke width and font
// size from it.
struct StyleCase {
    std::uint64_t theme;
    unsigned depth;
    bool per_branch;
    std::size_t branch;
    Rgba fill;
    Rgba text;
    bool bold;
};

TEST(ThemeStyle, FillTextAndWeightPerCase) {
    const Rgba dark = TEXT_DARK;
    const StyleCase cases[] = {
        {0, 0, false, 0, hex("#455a64"), WHITE, true},
        {0, 2, false, 0, hex("#b0bec5"), dark, false},
        {0, 7, false, 0, hex("#eceff1"), dark, false},
        {1, 1, false, 0, hex("#26a69a"), WHITE, false},
        {4, 1, false, 0, hex("#66bb6a"), dark, false},
        {6, 1, true, 0, hex("#e57373"), WHITE, false},
        {6, 2, true, 0, Rgba{243, 192, 192, 255}, dark, false},
        {6, 1, true, 13, hex("#81c784"), dark, false},
        {6, 0, true, 5, hex("#37474f"), WHITE, true},
        {5, 1, true, 3, hex("#ffffff"), dark, false},
        {9, 1, true, 0, hex("#e57373"), WHITE, false},
        {9, 0, false, 0, hex("#37474f"), WHITE, true},
        // Lightened channels that land exactly on .5 round up: 205 -> 232.5 -> 233.
        {6, 2, true, 5, Rgba{207, 193, 233, 255}, dark, false},
        {6, 3, true, 15, Rgba{207, 193, 233, 255}, dark, false},
        // The others of the palette, lightened.
        {6, 2, true, 1, Rgba{255, 223, 175, 255}, dark, false},
        {6, 2, true, 2, Rgba{255, 249, 193, 255}, dark, false},
        {6, 2, true, 3, Rgba{198, 230, 200, 255}, dark, false},
        {6, 2, true, 4, Rgba{176, 228, 251, 255}, dark, false},
        {6, 2, true, 6, Rgba{248, 184, 206, 255}, dark, false},
        {6, 2, true, 7, Rgba{175, 222, 218, 255}, dark, false},
        {6, 2, true, 8, Rgba{213, 201, 197, 255}, dark, false},
        {6, 2, true, 9, Rgba{205, 214, 219, 255}, dark, false},
    };
    // Branch numbers wrap around the ten palette colours: branch 13 gives the colour of branch 3,
    // and 15 that of 5. At depth 2 and below a channel moves 55% of the way to 255, so 115 becomes
    // 115 + 0.55 × 140 = 192.
    for (const StyleCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "theme " << c.theme << " depth " << c.depth << " branch "
                                        << c.branch);
        const Style s = theme_style(c.theme, c.depth, c.per_branch, c.branch);
        EXPECT_EQ(s.fill, c.fill);
        EXPECT_EQ(s.text, c.text);
        // The stroke comes from the theme's row even where the fill is a branch colour.
        EXPECT_EQ(s.stroke, theme_of(c.theme).stroke);
        EXPECT_EQ(s.bold, c.bold);
        // Depth 0 gets the heavier outline and, in the next check, the larger font.
        EXPECT_EQ(s.stroke_width, c.bold ? 2.0f : 1.5f);
        EXPECT_EQ(s.font_size, c.bold ? 16.0f : 14.0f);
        EXPECT_FALSE(s.dashed);
        EXPECT_FALSE(s.shadow);
        EXPECT_EQ(s.fill.a, 255);
    }
}

TEST(ThemeStyle, TextRuleThresholdIsStrict) {
    // #e57373 sits just below the threshold (149.086), #66bb6a just above (152.351).
    EXPECT_EQ(text_color_on(hex("#e57373")), WHITE);
    // The brightness is 0.299 R + 0.587 G + 0.114 B; for #66bb6a that is 30.498 + 109.769 + 12.084
    // = 152.351.
    EXPECT_EQ(text_color_on(hex("#66bb6a")), TEXT_DARK);
    // A grey's brightness equals its channel value, so this pair narrows the switch from white to
    // dark text to the step between 149 and 150.
    EXPECT_EQ(text_color_on(Rgba{150, 150, 150, 255}), TEXT_DARK);
    EXPECT_EQ(text_color_on(Rgba{149, 149, 149, 255}), WHITE);
}

// Each node starts from the same default style, so a colour that differs afterwards was set by the
// theme or by the test itself.
Node make_node(Id id, Shape shape = Shape::Rect, Role role = Role::Normal) {
    Node n;
    n.id = id;
    n.shape = shape;
    n.role = role;
    n.w = 10;
    n.h = 10;
    n.style = default_style();
    return n;
}

// The ends are plain ids and need not name a node; several tests rely on that.
Edge make_edge(Id id, Id from, Id to) {
    Edge e;
    e.id = id;
    e.from = from;
    e.to = to;
    return e;
}

// The id must belong to a node of the document, because the search result is dereferenced
// directly. With repeated ids the first node is returned.
const Node& find(const Doc& doc, Id id) {
    return *std::find_if(doc.nodes.begin(), doc.nodes.end(), [&](const Node& n) { return n.id == id; });
}

TEST(ApplyTheme, OrgChartByDepth) {
    Doc doc;
    doc.kind = DiagramKind::Org;
    // A chain 1 -> 2 -> 3 gives depths 0, 1 and 2, and an org chart uses the depth itself as the
    // colour level.
    doc.nodes = {make_node(1), make_node(2), make_node(3)};
    doc.edges = {make_edge(10, 1, 2), make_edge(11, 2, 3)};
    apply_theme(doc, 0);
    EXPECT_EQ(find(doc, 1).style.fill, hex("#455a64"));
    EXPECT_EQ(find(doc, 1).style.text, WHITE);
    EXPECT_EQ(find(doc, 2).style.fill, hex("#78909c"));
    EXPECT_EQ(find(doc, 3).style.fill, hex("#b0bec5"));
    for (const Node& n : doc.nodes) EXPECT_EQ(n.style.stroke, hex("#37474f"));
    for (const Edge& e : doc.edges) EXPECT_EQ(e.style.color, hex("#607d8b"));
}

TEST(ApplyTheme, FlowByShape) {
    Doc doc;
    doc.kind = DiagramKind::Flow;
    doc.nodes = {make_node(1, Shape::Terminator), make_node(2, Shape::Rect), make_node(3, Shape::Diamond),
                 make_node(4, Shape::Terminator)};
    doc.edges = {make_edge(10, 1, 2), make_edge(11, 2, 3), make_edge(12, 3, 4)};
    // In a flow chart the shape picks the level and the depth plays no part: nodes 1 and 4 are
    // both terminators and get the same fill at depths 0 and 3.
    apply_theme(doc, 2);
    EXPECT_EQ(find(doc, 1).style.fill, hex("#1565c0"));
    EXPECT_EQ(find(doc, 2).style.fill, hex("#90caf9"));
    EXPECT_EQ(find(doc, 3).style.fill, hex("#42a5f5"));
    EXPECT_EQ(find(doc, 4).style.fill, hex("#1565c0"));
}

TEST(ApplyTheme, BlockByDepthParity) {
    Doc doc;
    doc.kind = DiagramKind::Block;
    doc.nodes = {make_node(1), make_node(2), make_node(3), make_node(4)};
    doc.edges = {make_edge(10, 1, 2), make_edge(11, 2, 3), make_edge(12, 3, 4)};
    // Even depths take level 1 and odd depths level 2, so neighbours along the chain alternate and
    // level 0 stays unused, even for the root.
    apply_theme(doc, 0);
    EXPECT_EQ(find(doc, 1).style.fill, hex("#78909c"));
    EXPECT_EQ(find(doc, 2).style.fill, hex("#b0bec5"));
    EXPECT_EQ(find(doc, 3).style.fill, hex("#78909c"));
    EXPECT_EQ(find(doc, 4).style.fill, hex("#b0bec5"));
}

TEST(ApplyTheme, TimelineRolesAndLabels) {
    Doc doc;
    doc.kind = DiagramKind::Timeline;
    Node axis = make_node(1, Shape::Terminator, Role::Axis);
    // An unusual text colour, here and on the milestone below, shows that the theme leaves the
    // text of these two roles alone; a default colour could hide an overwrite.
    axis.style.text = Rgba{1, 2, 3, 255};
    Node dot = make_node(2, Shape::Circle, Role::Milestone);
    dot.style.text = Rgba{4, 5, 6, 255};
    doc.nodes = {axis, dot, make_node(3, Shape::Rounded)};
    doc.edges = {make_edge(10, 2, 3)};
    apply_theme(doc, 3);
    EXPECT_EQ(find(doc, 1).style.fill, hex("#f57c00"));
    EXPECT_EQ(find(doc, 1).style.stroke, (Rgba{0, 0, 0, 0}));
    EXPECT_EQ(find(doc, 1).style.text, (Rgba{1, 2, 3, 255}));
    EXPECT_EQ(find(doc, 2).style.fill, hex("#bf360c"));
    EXPECT_EQ(find(doc, 2).style.stroke, WHITE);
    EXPECT_EQ(find(doc, 2).style.text, (Rgba{4, 5, 6, 255}));
    EXPECT_EQ(find(doc, 3).style.fill, hex("#f57c00"));
    EXPECT_EQ(find(doc, 3).style.text, WHITE);
}

TEST(ApplyTheme, KeepsSizesFontsAndTextBoxes) {
    Doc doc;
    doc.kind = DiagramKind::Org;
    Node root = make_node(1);
    // These values differ from what theme_style gives at depth 0 (size 16, bold, stroke width 2),
    // so copying its whole result instead of just the three colours would fail here.
    root.style.font_size = 20;
    root.style.bold = false;
    root.style.stroke_width = 4;
    root.style.dashed = true;
    root.style.shadow = true;
    Node text = make_node(2, Shape::Text);
    // A text box is drawn without fill or outline. The theme must keep both transparent and change
    // just the text colour, which it takes from the theme's stroke.
    text.style.fill = Rgba{0, 0, 0, 0};
    text.style.stroke = Rgba{0, 0, 0, 0};
    doc.nodes = {root, text};
    apply_theme(doc, 4);
    const Style& r = find(doc, 1).style;
    EXPECT_EQ(r.fill, hex("#2e7d32"));
    EXPECT_EQ(r.font_size, 20.0f);
    EXPECT_FALSE(r.bold);
    EXPECT_EQ(r.stroke_width, 4.0f);
    EXPECT_TRUE(r.dashed);
    EXPECT_TRUE(r.shadow);
    const Style& t = find(doc, 2).style;
    EXPECT_EQ(t.fill, (Rgba{0, 0, 0, 0}));
    EXPECT_EQ(t.stroke, (Rgba{0, 0, 0, 0}));
    EXPECT_EQ(t.text, hex("#1b5e20"));
}

TEST(ApplyTheme, StoresUnclampedIndexAndColoursEdgesWithoutNodes) {
    Doc doc;
    doc.edges = {make_edge(1, 5, 6)};
    apply_theme(doc, 9);
    // The document keeps the index as given, although the colours come from a row that exists.
    EXPECT_EQ(doc.theme, 9u);
    // Neither end of the connector names a node, and it is still coloured.
    EXPECT_EQ(doc.edges[0].style.color, hex("#78909c"));
}

TEST(ApplyTheme, ColourfulBranchesByFirstPositionInRootChildren) {
    // Roots 1 and 2; 1 -> {3, 4}, 2 -> {4, 5}: branch list [3, 4, 4, 5].
    Doc doc;
    doc.kind = DiagramKind::Mind;
    doc.nodes = {make_node(1), make_node(2), make_node(3), make_node(4), make_node(5), make_node(6)};
    doc.edges = {make_edge(10, 1, 3), make_edge(11, 1, 4), make_edge(12, 2, 4), make_edge(13, 2, 5),
                 make_edge(14, 5, 6), make_edge(15, 1, 3)};
    // Connector 15 repeats 1 -> 3 but adds no second entry, since the children of one root are
    // listed once each. Node 4 is listed under both roots and takes its first position, 1. Its
    // second entry still fills position 2, so node 5 gets 3.
    apply_theme(doc, 6);
    EXPECT_EQ(find(doc, 1).style.fill, hex("#37474f"));
    EXPECT_EQ(find(doc, 3).style.fill, BRANCH_PALETTE[0]);
    EXPECT_EQ(find(doc, 4).style.fill, BRANCH_PALETTE[1]);
    EXPECT_EQ(find(doc, 5).style.fill, BRANCH_PALETTE[3]);
    // Node 6 lies at depth 2 below branch head 5, so it takes that branch's colour in its
    // lightened form.
    EXPECT_EQ(find(doc, 6).style.fill, theme_style(6, 2, true, 3).fill);
}

// apply_theme written exactly as the graph queries read, one walk per node.
void apply_theme_literally(Doc& doc, std::uint64_t theme) {
    doc.theme = theme;
    const Theme& row = theme_of(theme);
    std::vector<Id> branches;
    for (const Node& n : doc.nodes) {
        // A self-loop does not count as a parent, but a connector from an id without a node does.
        // Such a child is therefore no root.
        const bool has_parent = std::any_of(doc.edges.begin(), doc.edges.end(),
                                            [&](const Edge& e) { return e.to == n.id && e.from != n.id; });
        if (has_parent) continue;
        // This runs once per node, not once per id, so a root id used by several nodes appends its
        // children each time. Later positions shift accordingly.
        for (Id c : child_ids(doc.edges, n.id)) branches.push_back(c);
    }
    for (Node& n : doc.nodes.edit()) {
        const auto [found, head] = branch_head(doc.edges, n.id);
        // The search returns the first position of a head that is listed more than once.
        const auto it = std::find(branches.begin(), branches.end(), head);
        // A head missing from the list, such as one reached just from an id that names no node,
        // gets no branch colour.
        const bool per_branch = found && it != branches.end();
        const std::size_t branch = per_branch ? static_cast<std::size_t>(it - branches.begin()) : 0;
        const unsigned depth = node_depth(doc.edges, n.id);
        unsigned level = 2;
        // The level follows from the shape in a flow chart, from the depth in org charts and mind
        // maps, from the parity of the depth in a block diagram, and is fixed for the other two
        // kinds.
        switch (doc.kind) {
            case DiagramKind::Free: level = 2; break;
            case DiagramKind::Flow:
                level = n.shape == Shape::Diamond ? 1 : n.shape == Shape::Terminator ? 0 : 2;
                break;
            case DiagramKind::Org:
            case DiagramKind::Mind: level = depth; break;
            case DiagramKind::Timeline: level = 1; break;
            case DiagramKind::Block: level = depth % 2 == 1 ? 2 : 1; break;
        }
        // The role is tested before the shape, so a milestone or axis with Shape::Text is coloured
        // as its role demands. The random documents contain such nodes.
        if (n.role == Role::Axis) {
            n.style.fill = row.levels[1];
            n.style.stroke = Rgba{0, 0, 0, 0};
        } else if (n.role == Role::Milestone) {
            n.style.fill = row.levels[0];
            n.style.stroke = WHITE;
        } else if (n.shape == Shape::Text) {
            n.style.text = row.stroke;
        } else {
            // Just the three colours are copied; size, weight and line settings of the node stay
            // as they were.
            const Style s = theme_style(theme, level, per_branch, branch);
            n.style.fill = s.fill;
            n.style.stroke = s.stroke;
            n.style.text = s.text;
        }
    }
    for (Edge& e : doc.edges.edit()) e.style.color = row.connector;
}

TEST(ApplyTheme, MatchesTheLiteralReadingOnRandomGraphs) {
    // Random graphs with cycles, self-loops, repeated connectors and ends that
    // name no node, small enough for the literal walks.
    std::mt19937 rng(12345);
    const Shape shapes[] = {Shape::Rect, Shape::Diamond, Shape::Terminator, Shape::Text, Shape::Rounded};
    for (int round = 0; round < 400; ++round) {
        Doc doc;
        doc.kind = static_cast<DiagramKind>(round % 6);
        const int n = 1 + static_cast<int>(rng() % 25);
        for (int i = 0; i < n; ++i) {
            // The second draw happens just when the first fails: about 10% of the nodes are
            // milestones and 6% (9/10 × 1/15) axes.
            const Role role = rng() % 10 == 0 ? Role::Milestone : rng() % 15 == 0 ? Role::Axis : Role::Normal;
            doc.nodes.push_back(make_node(static_cast<Id>(i + 1), shapes[rng() % 5], role));
        }
        // Between 0 and 2n connectors, so both sparse and cyclic graphs occur.
        const int m = static_cast<int>(rng() % static_cast<unsigned>(2 * n + 1));
        for (int j = 0; j < m; ++j) {
            // Ids up to n + 3 include some that name no node.
            const Id from = 1 + rng() % static_cast<unsigned>(n + 3);
            const Id to = 1 + rng() % static_cast<unsigned>(n + 3);
            doc.edges.push_back(make_edge(static_cast<Id>(100 + j), from, to));
        }
        const std::uint64_t theme = round % 8;
        // The copy is taken before either version runs, so both start from the same document.
        // Comparing whole documents also catches a change to a field that should stay untouched.
        Doc expected = doc;
        apply_theme_literally(expected, theme);
        apply_theme(doc, theme);
        ASSERT_EQ(doc, expected) << "round " << round;
    }
}

TEST(ApplyTheme, MatchesTheLiteralReadingWithRepeatedIds) {
    // Half the nodes repeat the root id: each repeat joins the root's children
    // to the branch list again.
    {
        Doc doc;
        doc.kind = DiagramKind::Mind;
        doc.nodes.push_back(make_node(1));
        for (Id i = 2; i <= 200; ++i) {
            doc.nodes.push_back(make_node(i));
            doc.edges.push_back(make_edge(1000 + i, 1, i));
            // Nodes above 20 get a second parent, so there is more than one way up to the root.
            if (i > 20) doc.edges.push_back(make_edge(2000 + i, i - 18, i));
        }
        doc.edges.push_back(make_edge(999, 1, 2));  // a repeated connector
        // With these, 201 nodes carry id 1 and each adds its 199 children, which makes 39999
        // branch entries. First positions do not move: child 5 stays at position 3.
        for (int k = 0; k < 200; ++k) doc.nodes.push_back(make_node(1, k % 3 ? Shape::Rect : Shape::Text));
        Doc expected = doc;
        // Theme 6 colours by branch, so a wrong position in the list shows up in the fill.
        apply_theme_literally(expected, 6);
        apply_theme(doc, 6);
        ASSERT_EQ(doc, expected);
    }
    // Random graphs over few ids: repeated roots, children and chains.
    std::mt19937 rng(99);
    for (int round = 0; round < 400; ++round) {
        Doc doc;
        doc.kind = static_cast<DiagramKind>(round % 6);
        const unsigned ids = 2 + rng() % 8;
        const int n = 1 + static_cast<int>(rng() % 30);
        // Up to 30 nodes share at most 9 ids, so most larger rounds repeat some.
        for (int i = 0; i < n; ++i) doc.nodes.push_back(make_node(1 + rng() % ids));
        const int m = static_cast<int>(rng() % 20);
        for (int j = 0; j < m; ++j)
            doc.edges.push_back(make_edge(static_cast<Id>(100 + j), 1 + rng() % (ids + 1), 1 + rng() % (ids + 1)));
        Doc expected = doc;
        apply_theme_literally(expected, 6);
        apply_theme(doc, 6);
        ASSERT_EQ(doc, expected) << "round " << round;
    }
}

TEST(ApplyTheme, LongChainDoesNotRecurse) {
    // Long enough that one call frame per node could exhaust the stack. The literal version is not
    // used here, as its walk per node would take quadratic time.
    constexpr Id N = 100000;
    Doc doc;
    doc.kind = DiagramKind::Mind;
    for (Id i = 1; i <= N; ++i) doc.nodes.push_back(make_node(i));
    // Connectors in reverse order so that no single forward pass meets parents first.
    for (Id i = N; i >= 2; --i) doc.edges.push_back(make_edge(N + i, i - 1, i));
    apply_theme(doc, 6);
    EXPECT_EQ(doc.nodes[0].style.fill, hex("#37474f"));
    EXPECT_EQ(doc.nodes[1].style.fill, BRANCH_PALETTE[0]);
    // The last node lies at depth 99999 and still belongs to the branch of node 2, so it has the
    // first palette colour, lightened.
    EXPECT_EQ(doc.nodes[N - 1].style.fill, (Rgba{243, 192, 192, 255}));

    // The same document is coloured again, so the second result must not depend on the colours
    // left by the first.
    doc.kind = DiagramKind::Block;
    apply_theme(doc, 0);
    EXPECT_EQ(doc.nodes[N - 1].style.fill, hex("#b0bec5"));  // depth 99999 is odd
    // Depth 99998 is even, hence level 1.
    EXPECT_EQ(doc.nodes[N - 2].style.fill, hex("#78909c"));
}

TEST(ApplyTheme, GraphOfCyclesOnly) {
    // One long ring and two short ones: no roots, so no branch colours; each
    // node's depth is its cycle length minus one.
    Doc doc;
    doc.kind = DiagramKind::Org;
    constexpr Id RING = 50000;
    for (Id i = 1; i <= RING; ++i) {
        doc.nodes.push_back(make_node(i));
        // The modulo closes the ring: i = 50000 leads back to node 1. Connector ids start at
        // 50001, above the ids of the ring's nodes.
        doc.edges.push_back(make_edge(RING + i, i, i % RING + 1));
    }
    const Id a = 2 * RING + 1, b = a + 1, c = a + 2;
    doc.nodes.push_back(make_node(a));
    doc.nodes.push_back(make_node(b));
    doc.nodes.push_back(make_node(c));
    doc.edges.push_back(make_edge(c + 1, a, b));
    doc.edges.push_back(make_edge(c + 2, b, a));
    doc.edges.push_back(make_edge(c + 3, c, c));  // a self-loop alone: a root
    doc.edges.push_back(make_edge(c + 4, c, c));
    apply_theme(doc, 6);
    EXPECT_EQ(doc.nodes[0].style.fill, hex("#e8eaf6"));           // depth 49999 -> level 3
    // Level 1 of the theme's own row, not a palette colour: without a root above it, the node has
    // no branch.
    EXPECT_EQ(find(doc, a).style.fill, hex("#5c6bc0"));          // depth 1, no branch
    EXPECT_EQ(find(doc, b).style.fill, hex("#5c6bc0"));
    EXPECT_EQ(find(doc, c).style.fill, hex("#37474f"));          // root
    EXPECT_EQ(find(doc, c).style.text, WHITE);
}

}  // namespace
}  // namespace corv
