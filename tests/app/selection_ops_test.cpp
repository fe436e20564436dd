/*
 * Runs the commands on the selection against small documents and checks the positions or order
 * they leave together with the number of undo steps. Choosing nodes records no step, a move or
 * restack records one, and moves made while a button is held share one.
 */
#include "app/selection_ops.h"

#include <gtest/gtest.h>

#include "app/undo.h"
#include "layout/auto_layout.h"
#include "model/text_measure.h"
#include "tests/app/command_test_support.h"

namespace corv {
namespace {

using command_test::edge;
using command_test::node;
using command_test::node_of;

TEST(SelectNode, SelectsOneNodeAndNoConnector) {
    AppState app;
    // The document is still empty here, so select_node takes the id as given, without looking it
    // up.
    app.selection = {1, 2};
    app.selected_edge = 3;
    select_node(app, 7);
    EXPECT_EQ(app.selection, std::vector<Id>{7});
    EXPECT_FALSE(app.selected_edge);

    for (int i = 0; i < 3; ++i) node(app.doc, 0, 0);
    app.selected_edge = 3;
    select_all(app);
    EXPECT_EQ(app.selection, (std::vector<Id>{1, 2, 3}));
    EXPECT_FALSE(app.selected_edge);
    EXPECT_TRUE(app.undo.empty());
}

TEST(NudgeSelection, EveryPressIsOneStepAndSnappingDoesNotApply) {
    AppState app;
    // Snapping is on to show that it is ignored: five presses of 10 from x = 3 give 53, off any
    // round position.
    app.settings.snap = true;
    const Id a = node(app.doc, 3, 4);
    const Id b = node(app.doc, 100, 100);
    app.selection = {a};
    for (int i = 0; i < 5; ++i) nudge_selection(app, 10, 0, false);
    EXPECT_EQ(node_of(app.doc, a).x, 53.0f);
    EXPECT_EQ(app.undo.size(), 5u);
    nudge_selection(app, 0, -1, false);
    EXPECT_EQ(node_of(app.doc, a).y, 3.0f);
    EXPECT_EQ(node_of(app.doc, b).x, 100.0f);
    EXPECT_EQ(app.undo.size(), 6u);
    // Takes back only the last press, so y returns from 3 to 4.
    undo_redo(app, true);
    EXPECT_EQ(node_of(app.doc, a).y, 4.0f);
}

TEST(NudgeSelection, NothingSelectedRecordsNothing) {
    AppState app;
    node(app.doc, 0, 0);
    // The list is not empty, but no node has this id, so nothing moves and no step may be left
    // behind.
    app.selection = {99};
    nudge_selection(app, 10, 0, false);
    EXPECT_TRUE(app.undo.empty());
    EXPECT_FALSE(app.modified);
}

TEST(NudgeSelection, WhileAButtonStaysHeldTheChangesJoinOneStep) {
    AppState app;
    const Id a = node(app.doc, 0, 0);
    app.selection = {a};
    // The first held move records the step and sets drag_edit; the next two see the flag and add
    // to it, so x reaches 3 with one step.
    nudge_selection(app, 1, 0, true);
    EXPECT_TRUE(app.drag_edit);
    nudge_selection(app, 1, 0, true);
    nudge_selection(app, 1, 0, true);
    EXPECT_EQ(app.undo.size(), 1u);
    EXPECT_EQ(node_of(app.doc, a).x, 3.0f);
    nudge_selection(app, 1, 0, false);  // released: a step of its own again
    EXPECT_FALSE(app.drag_edit);
    EXPECT_EQ(app.undo.size(), 2u);
}

TEST(RestackSelection, FrontAndBackKeepEachPartsOrder) {
    Doc doc;
    for (int i = 0; i < 5; ++i) node(doc, 0, 0);
    edge(doc, 1, 2);
    struct Case {
        bool to_front;
        std::vector<Id> selection;
        std::vector<Id> order;
    };
    // Selected as 4, 2 but placed as 2, 4: the moved nodes keep their order in the document, not
    // that of the selection.
    for (const Case& c : {Case{true, {4, 2}, {1, 3, 5, 2, 4}}, Case{false, {4, 2}, {2, 4, 1, 3, 5}},
                          Case{false, {}, {1, 2, 3, 4, 5}}}) {
        AppState app;
        app.doc = doc;
        app.selection = c.selection;
        restack_selection(app, c.to_front);
        EXPECT_EQ(node_ids(app.doc.nodes), c.order);
        EXPECT_EQ(app.doc.edges, doc.edges);
        EXPECT_EQ(app.selection, c.selection);
        EXPECT_EQ(app.undo.size(), 1u);  // also when nothing moves
        EXPECT_TRUE(app.modified);
    }
}

TEST(AutoLayoutNow, ArrangesEveryKindGrowingNodesFirstAndFitsTheView) {
    AppState app;
    app.doc.auto_layout = false;
    const Id a = node(app.doc, 500, 500, "a text long enough to need a few more lines in a small box", Shape::Rect, 60, 20);
    const Id b = node(app.doc, -300, 80);
    edge(app.doc, a, b);
    app.view.fit_request = false;
    // The expected result is built with the same two calls. Nodes grow first because the layout
    // has to place them at their final size.
    Doc expected = app.doc;
    for (Node& n : expected.nodes.edit()) fit_node_to_text(n);
    layout_doc(expected);
    auto_layout_now(app);
    EXPECT_TRUE(doc_eq(app.doc, expected));
    EXPECT_GT(node_of(app.doc, a).h, 20.0f);
    EXPECT_TRUE(app.view.fit_request);
    EXPECT_EQ(app.undo.size(), 1u);
}

}  // namespace
}  // namespace corv
