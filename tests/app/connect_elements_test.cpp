/*
 * Checks how connectors and new elements come into a document: connect_nodes joins two existing
 * nodes, add_shape_node places a shape, and add_connected_element does both from one side of a
 * source and opens the text for editing. The tests work on a bare AppState and compare positions,
 * styles, selection and undo steps. Successful actions cost one undo step, while refused ones
 * leave the document and the undo list untouched. Expected ids rely on nodes and connectors
 * drawing from the same next_id.
 */
#include "app/connect_elements.h"

#include <gtest/gtest.h>

#include "app/text_edit_ops.h"
#include "app/undo.h"
#include "model/colors.h"
#include "model/themes.h"
#include "tests/app/app_test_support.h"
#include "tests/app/command_test_support.h"

namespace corv {
namespace {

using command_test::edge;
using command_test::node;
using command_test::node_of;
using command_test::pairs;
using P = std::pair<Id, Id>;

TEST(ConnectNodes, AddsOneSelectedConnectorStyledLikeTheSourcesIncomingOne) {
    AppState app;
    const Id a = node(app.doc, 0, 0);
    const Id b = node(app.doc, 200, 0);
    const Id c = node(app.doc, 400, 0);
    edge(app.doc, c, a);
    // Dashing the connector that enters a makes the inherited style recognisable on the new one
    // that leaves a.
    app.doc.edges[0].style.dashed = true;
    app.selection = {a};
    connect_nodes(app, a, b);
    EXPECT_EQ(pairs(app.doc), (std::vector<P>{{c, a}, {a, b}}));
    EXPECT_TRUE(app.doc.edges[1].style.dashed);
    // The selection moves from the node to the connector, so that the two are not selected
    // together.
    EXPECT_TRUE(app.selection.empty());
    EXPECT_EQ(app.selected_edge, app.doc.edges[1].id);
    EXPECT_EQ(app.undo.size(), 1u);

    connect_nodes(app, b, a);  // the reverse direction is another connector
    EXPECT_EQ(app.doc.edges.size(), 3u);
}

// Both refusals must come before anything is recorded; an undo step or a modified flag for an
// unchanged document would mislead the user.
TEST(ConnectNodes, RefusesSelfLoopsAndRepeatsWithoutAStep) {
    AppState app;
    const Id a = node(app.doc, 0, 0);
    const Id b = node(app.doc, 200, 0);
    edge(app.doc, a, b);
    const Doc before = app.doc;
    connect_nodes(app, a, a);
    connect_nodes(app, a, b);
    EXPECT_TRUE(doc_eq(app.doc, before));
    EXPECT_TRUE(app.undo.empty());
    EXPECT_FALSE(app.modified);
}

// With no connector to copy from, the diagram kind decides routing, width and arrow, while the
// colour comes from the theme. Theme 2 is set so that a colour taken from the default theme would
// be noticed.
TEST(ConnectNodes, WithoutConnectorsTheKindGivesTheStyle) {
    struct Case {
        DiagramKind kind;
        Routing routing;
        float width;
        bool arrow;
    };
    for (const Case& c : {Case{DiagramKind::Org, Routing::Orthogonal, 1.6f, false},
                          Case{DiagramKind::Mind, Routing::Curved, 2.0f, false},
                          Case{DiagramKind::Flow, Routing::Orthogonal, 1.6f, true}}) {
        AppState app;
        app.doc.kind = c.kind;
        app.doc.theme = 2;
        const Id a = node(app.doc, 0, 0);
        const Id b = node(app.doc, 200, 0);
        connect_nodes(app, a, b);
        ASSERT_EQ(app.doc.edges.size(), 1u);
        const EdgeStyle& s = app.doc.edges[0].style;
        EXPECT_EQ(s.routing, c.routing);
        EXPECT_EQ(s.width, c.width);
        EXPECT_EQ(s.arrow_end, c.arrow);
        EXPECT_FALSE(s.arrow_start);
        EXPECT_EQ(s.color, THEMES[2].connector);
        EXPECT_EQ(s.font_size, 12.0f);
    }
}

TEST(AddShapeNode, OnTheViewCentreSnappedWhenSnappingIsOn) {
    const app_test::LangScope en(1);
    for (bool snap : {false, true}) {
        AppState app;
        command_test::give_canvas(app);
        // The pan is subtracted from the canvas centre: (400 - 3, 300 - 4).
        app.view.pan = {3.0f, 4.0f};  // view centre (397, 296)
        app.settings.snap = snap;
        add_shape_node(app, Shape::Diamond, std::nullopt);
        ASSERT_EQ(app.doc.nodes.size(), 1u);
        const Node& n = app.doc.nodes[0];
        EXPECT_EQ(n.w, 150.0f);
        // The shape is centred first and its top-left corner is snapped afterwards: 397 - 75 = 322
        // becomes 320. Snapping the centre to 400 instead would give 325.
        EXPECT_EQ(n.x, snap ? 320.0f : 322.0f);
        EXPECT_EQ(n.y, snap ? 250.0f : 251.0f);
        EXPECT_EQ(n.text, "Decision?");
        EXPECT_EQ(n.style.fill, THEMES[0].levels[2]);
        EXPECT_EQ(app.selection, std::vector<Id>{n.id});
        EXPECT_EQ(app.undo.size(), 1u);
    }
}

TEST(AddShapeNode, LookAndTextByShape) {
    const app_test::LangScope en(1);
    AppState app;
    app.doc.kind = DiagramKind::Flow;
    add_shape_node(app, Shape::Text, Vec2{0, 0});
    add_shape_node(app, Shape::Terminator, Vec2{0, 0});
    add_shape_node(app, Shape::Note, Vec2{0, 0});
    add_shape_node(app, Shape::Person, Vec2{0, 0});
    const NodeList& nodes = app.doc.nodes;
    EXPECT_EQ(nodes[0].text, "Text");
    // Text shapes have a fully transparent fill and outline, so just the words are visible.
    EXPECT_EQ(nodes[0].style.fill.a, 0);
    EXPECT_EQ(nodes[0].style.stroke.a, 0);
    EXPECT_EQ(nodes[1].text, "Start");
    EXPECT_TRUE(nodes[1].style.bold);
    EXPECT_EQ(nodes[1].style.fill, THEMES[0].levels[0]);
    EXPECT_EQ(nodes[2].style.fill, parse_hex_color("#fff59d"));
    EXPECT_EQ(nodes[3].text, "Name\nRole");
    EXPECT_EQ(app.undo.size(), 4u);
}

TEST(AddShapeNode, BesideTheOneSelectedNodeConnectedToIt) {
    AppState app;
    app.doc.kind = DiagramKind::Flow;
    // Automatic layout is off so that the position checked below is the one the placement search
    // found.
    app.doc.auto_layout = false;
    app.settings.snap = true;  // no snapping beside a node
    const Id s = node(app.doc, 3, 7, "s", Shape::Rect, 100, 50);
    // Starts at y 177, while the new node would reach from 117 to 181. The overlap of 4 is enough
    // to force the search sideways.
    node(app.doc, -17, 177, "blocker", Shape::Rect, 100, 50);
    app.selection = {s};
    add_shape_node(app, Shape::Rect, std::nullopt);
    const Node& n = node_of(app.doc, 3);
    // Centre (53, 32 + 25 + 60 + 32), then 20 at a time to the right past the blocker.
    EXPECT_EQ(n.y, 117.0f);
    // The new node is 140 wide, so centring it on 53 gives -17. Five steps would bring it to 83,
    // exactly the blocker's right edge; the sixth leaves a gap of 20, so touching does not count
    // as free.
    EXPECT_EQ(n.x, -17.0f + 6 * 20.0f);
    EXPECT_EQ(pairs(app.doc), (std::vector<P>{{s, 3}}));
    EXPECT_EQ(app.selection, std::vector<Id>{3});
}

TEST(AddConnectedElement, PlacesOutwardsFromTheSideAndEditsAsOneStep) {
    struct Case {
        Side side;
        float cx, cy;
    };
    // Source 100 x 50 centred on (50, 25); new node of the same size.
    for (const Case& c : {Case{Side::Right, 50 + 50 + 60 + 50, 25}, Case{Side::Top, 50, 25 - 25 - 60 - 25},
                          Case{Side::Left, 50 - 160, 25}, Case{Side::Bottom, 50, 25 + 110}}) {
        AppState app;
        const Id s = node(app.doc, 0, 0);
        add_connected_element(app, s, c.side, std::nullopt);
        const Node& n = node_of(app.doc, 2);
        EXPECT_EQ(n.x + n.w / 2, c.cx);
        EXPECT_EQ(n.y + n.h / 2, c.cy);
        EXPECT_EQ(pairs(app.doc), (std::vector<P>{{s, 2}}));
        EXPECT_EQ(app.text_edit.id, 2u);
        // The placeholder text is selected as a whole, so the first typed character replaces it.
        EXPECT_TRUE(app.text_edit.select_all);
        EXPECT_EQ(app.undo.size(), 1u);
        // Typing and finishing must join the step that added the element, so that one undo removes
        // the node, its connector and its text together.
        set_element_text(app, EditTarget::Node, 2, "typed");
        finish_text_edit(app);
        EXPECT_EQ(app.undo.size(), 1u);
    }
}

TEST(AddConnectedElement, FromAMilestoneARoundedLabelNotADot) {
    AppState app;
    app.settings.snap = true;
    const Id dot = node(app.doc, 0, 0, "", Shape::Circle, 20, 20, Role::Milestone);
    // The given point is the new node's centre, and snapping applies to the corner: 104 - 70 = 34
    // and 203 - 26 = 177.
    add_connected_element(app, dot, Side::Top, Vec2{104, 203});
    const Node& n = node_of(app.doc, 2);
    // Copying the source's look would give another 20 x 20 circle; a milestone as source gets a
    // label-sized node instead.
    EXPECT_EQ(n.shape, Shape::Rounded);
    EXPECT_EQ(n.w, 140.0f);
    EXPECT_EQ(n.h, 52.0f);
    EXPECT_EQ(n.style.fill, THEMES[0].levels[2]);
    EXPECT_EQ(n.x, 30.0f);  // 34 snapped
    EXPECT_EQ(n.y, 180.0f);  // 177 snapped
}

TEST(AddConnectedElement, AMissingSourceChangesNothingAndAtTheLimitCostsOneStep) {
    AppState app;
    add_connected_element(app, 42, Side::Right, std::nullopt);
    EXPECT_TRUE(app.undo.empty());
    EXPECT_FALSE(app.modified);

    const Id s = node(app.doc, 0, 0);
    for (int i = 0; i < 200; ++i) {
        Doc marker;
        // Numbers the undo entries 1000 to 1199 through next_id, so the test can tell which ones
        // have been dropped.
        marker.next_id = 1000 + static_cast<Id>(i);
        push_undo(app, marker);
    }
    add_connected_element(app, s, Side::Right, std::nullopt);
    EXPECT_EQ(app.undo.size(), UNDO_LIMIT);
    // Just entry 1000 has gone. A second step for the connector or the text edit would have pushed
    // out 1001 as well, although the size would look the same.
    EXPECT_EQ(app.undo.front().doc.next_id, 1001u);
}

}  // namespace
}  // namespace corv
