/*
 * Runs delete_selection on small documents built node by node and compares what is left. Nodes and
 * connectors draw their ids from one counter in the document, so an id follows from the order of
 * creation, and the tests that write ids as plain numbers depend on that order. Connectors are
 * compared as an ordered list of from/to pairs, which also fixes where a new connector lands. The
 * document's kind decides what else a deletion takes along or reconnects.
 */
#include "app/delete_elements.h"

#include <gtest/gtest.h>

#include "app/undo.h"
#include "layout/auto_layout.h"
#include "templates/template_request.h"
#include "tests/app/command_test_support.h"

namespace corv {
namespace {

using command_test::edge;
using command_test::node;
using command_test::pairs;
using P = std::pair<Id, Id>;

// Auto layout starts switched off so that the result shows the deletion alone; tests that need it
// switch it on themselves.
Doc of_kind(DiagramKind kind) {
    Doc doc;
    doc.kind = kind;
    doc.auto_layout = false;
    return doc;
}

// Works on a copy of the document, so one document can serve several deletions. The whole state is
// returned because callers also check the undo steps and the selection.
AppState deleting(const Doc& doc, std::vector<Id> selection) {
    AppState app;
    app.doc = doc;
    app.selection = std::move(selection);
    delete_selection(app);
    return app;
}

TEST(DeleteSelection, AFlowStepIsBridgedWithItsOutgoingLabelAndIncomingStyle) {
    Doc doc = of_kind(DiagramKind::Flow);
    const Id start = node(doc, 0, 0), a = node(doc, 0, 100), b = node(doc, 0, 200), end = node(doc, 0, 300);
    edge(doc, start, a);
    // Only the incoming connector is dashed and only the outgoing one has a label, so each
    // property of the bridge can have come from one side only.
    doc.edges[0].style.dashed = true;
    edge(doc, a, b, "ok");
    edge(doc, b, end);
    const AppState app = deleting(doc, {a});
    // Deleting a removes start-a and a-b. The untouched b-end keeps its place and the bridge
    // start-b is appended after it.
    EXPECT_EQ(pairs(app.doc), (std::vector<P>{{b, end}, {start, b}}));
    EXPECT_EQ(app.doc.edges[1].label, "ok");
    EXPECT_TRUE(app.doc.edges[1].style.dashed);
    // Four nodes took the ids 1 to 4 and three connectors 5 to 7, so the bridge is a new connector
    // with the next id, not a reused one.
    EXPECT_EQ(app.doc.edges[1].id, 8u);
    EXPECT_EQ(node_ids(app.doc.nodes), (std::vector<Id>{start, b, end}));
    EXPECT_TRUE(app.selection.empty());
    EXPECT_EQ(app.undo.size(), 1u);

    // With auto layout on, the result must equal the plain deletion followed by layout_doc, so the
    // layout has to see the bridge already in place.
    doc.auto_layout = true;
    const AppState laid = deleting(doc, {a});
    Doc expected = app.doc;
    expected.auto_layout = true;
    layout_doc(expected);
    EXPECT_TRUE(doc_eq(laid.doc, expected));
}

TEST(DeleteSelection, ReconnectingSkipsWhatWouldBeWrong) {
    struct Case {
        const char* what;
        std::vector<P> edges;        // over the nodes 1..5
        std::vector<Id> selection;
        std::vector<P> expected;
    };
    const std::vector<Case> cases = {
        {"two parents: children stay unconnected", {{1, 3}, {2, 3}, {3, 4}}, {3}, {}},
        {"a loop gives no self-loop", {{1, 3}, {3, 1}}, {3}, {}},
        {"a run is not bridged", {{1, 2}, {2, 3}, {3, 4}}, {2, 3}, {}},
        {"no second connector to a child", {{1, 2}, {2, 3}, {1, 3}}, {2}, {{1, 3}}},
        {"two deleted siblings share one child", {{1, 2}, {1, 3}, {2, 4}, {3, 4}}, {2, 3}, {{1, 4}}},
        {"children move up in order", {{1, 2}, {2, 4}, {2, 3}, {2, 5}}, {2}, {{1, 4}, {1, 3}, {1, 5}}},
        {"a connector from a missing node is no parent", {{77, 3}, {1, 3}, {3, 4}}, {3}, {{1, 4}}},
        {"a connector to a missing node is no child", {{1, 3}, {3, 88}, {3, 4}}, {3}, {{1, 4}}},
        {"a selected id without a node reconnects nothing", {{1, 77}, {77, 2}}, {77}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Doc doc = of_kind(DiagramKind::Org);
        // These nodes must be created before the connectors to get the ids 1 to 5 that the table
        // uses. The ids 77 and 88 stay without a node.
        for (int i = 0; i < 5; ++i) node(doc, 100.0f * i, 0);
        for (const auto& [from, to] : c.edges) edge(doc, from, to);
        EXPECT_EQ(pairs(deleting(doc, c.selection).doc), c.expected);
    }
}

TEST(DeleteSelection, ADanglingConnectorIsNotReconnected) {
    for (const DiagramKind kind : {DiagramKind::Flow, DiagramKind::Org, DiagramKind::Block}) {
        SCOPED_TRACE(static_cast<int>(kind));
        Doc doc = of_kind(kind);
        const Id one = node(doc, 0, 0), two = node(doc, 0, 100);
        // Node 77 does not exist, so one has a child but no real parent, and a bridge from 77 to
        // two would dangle again.
        edge(doc, 77, one);
        edge(doc, one, two);
        const AppState app = deleting(doc, {one});
        EXPECT_EQ(node_ids(app.doc.nodes), (std::vector<Id>{two}));
        EXPECT_TRUE(app.doc.edges.empty());
        EXPECT_EQ(app.undo.size(), 1u);
    }
}

TEST(DeleteSelection, AMindMapNodeTakesItsWholeBranch) {
    Doc doc = of_kind(DiagramKind::Mind);
    for (int i = 0; i < 6; ++i) node(doc, 100.0f * i, 0);
    edge(doc, 1, 2);
    edge(doc, 2, 3);
    edge(doc, 3, 4);
    edge(doc, 4, 2);  // a cycle back up ends the walk
    edge(doc, 1, 5);
    edge(doc, 6, 2);  // upwards connectors are not followed
    // The walk goes 2, 3, 4 and meets 2 again. Node 6 only points into the branch, so it stays and
    // loses its connector.
    const AppState branch = deleting(doc, {2});
    EXPECT_EQ(node_ids(branch.doc.nodes), (std::vector<Id>{1, 5, 6}));
    EXPECT_EQ(pairs(branch.doc), (std::vector<P>{{1, 5}}));
    EXPECT_EQ(node_ids(deleting(doc, {1}).doc.nodes), std::vector<Id>{6});
}

TEST(DeleteSelection, TimelineMilestonesAndLabelsGoTogetherTheAxisOnlyWhenSelected) {
    Doc doc = of_kind(DiagramKind::Timeline);
    const Id axis = node(doc, 0, 0, "", Shape::Rect, 1000, 10, Role::Axis);
    const Id dot_a = add_milestone(doc, 100, "A", EdgeStyle{});
    const Id dot_b = add_milestone(doc, 300, "B", EdgeStyle{});
    edge(doc, axis, dot_a);  // the axis as a partner stays
    // Relies on add_milestone giving the label the id right after its dot.
    const Id label_a = dot_a + 1, label_b = dot_b + 1;
    EXPECT_EQ(node_ids(deleting(doc, {dot_a}).doc.nodes), (std::vector<Id>{axis, dot_b, label_b}));
    EXPECT_EQ(node_ids(deleting(doc, {label_b}).doc.nodes), (std::vector<Id>{axis, dot_a, label_a}));
    // The selected axis makes dot A a partner through its connector; partners
    // are not looked at again, so A's label stays.
    EXPECT_EQ(node_ids(deleting(doc, {axis, dot_b}).doc.nodes), std::vector<Id>{label_a});
    // Takes away the connector from the axis to dot A, which was added last. Without it the
    // selected axis no longer pulls dot A along.
    doc.edges.pop_back();
    EXPECT_EQ(node_ids(deleting(doc, {axis, dot_b}).doc.nodes), (std::vector<Id>{dot_a, label_a}));
}

TEST(DeleteSelection, ASelectedConnectorGoesAloneAndTheNodesStaySelected) {
    Doc doc = of_kind(DiagramKind::Flow);
    const Id a = node(doc, 0, 0), b = node(doc, 0, 100);
    const Id e = edge(doc, a, b);
    AppState app;
    app.doc = doc;
    app.selection = {a, b};
    // Nodes and a connector are selected together here, and the connector takes precedence.
    app.selected_edge = e;
    delete_selection(app);
    EXPECT_TRUE(app.doc.edges.empty());
    EXPECT_EQ(app.doc.nodes.size(), 2u);
    EXPECT_EQ(app.selection, (std::vector<Id>{a, b}));
    EXPECT_FALSE(app.selected_edge);
    EXPECT_EQ(app.undo.size(), 1u);

    // A connector id that names nothing still records the step.
    app.selected_edge = 99;
    delete_selection(app);
    EXPECT_EQ(app.undo.size(), 2u);
}

TEST(DeleteSelection, NothingSelectedRecordsNothing) {
    AppState app;
    node(app.doc, 0, 0);
    // The node was put straight into the document, so any undo step or modified mark could only
    // come from this call.
    delete_selection(app);
    EXPECT_TRUE(app.undo.empty());
    EXPECT_FALSE(app.modified);
    EXPECT_EQ(app.doc.nodes.size(), 1u);
}

TEST(DeleteSelection, AFreeDiagramDeletesExactlyTheSelectionWithoutLayout) {
    Doc doc = of_kind(DiagramKind::Free);
    doc.auto_layout = true;
    for (int i = 0; i < 4; ++i) node(doc, 100.0f * i, 7.5f * i);
    edge(doc, 1, 2);
    edge(doc, 2, 3);
    edge(doc, 3, 4);
    // Node 42 does not exist and is ignored. Both connectors of node 2 go, and no bridge from 1 to
    // 3 appears.
    const AppState app = deleting(doc, {2, 42});
    EXPECT_EQ(node_ids(app.doc.nodes), (std::vector<Id>{1, 3, 4}));
    EXPECT_EQ(pairs(app.doc), (std::vector<P>{{3, 4}}));
    // Index 1 now holds node 3, created with i = 2, so its y is still 2 * 7.5 = 15 although auto
    // layout is on.
    EXPECT_EQ(app.doc.nodes[1].y, 15.0f);
}

}  // namespace
}  // namespace corv
