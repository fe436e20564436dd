/*
 * Checks the life of a text edit on a node or a connector label. Starting saves an undo snapshot
 * and the old text, typing writes straight into the document, and the edit then ends by finishing,
 * cancelling or abandoning. Finishing may run the automatic layout, and both finishing and
 * cancelling take the undo step back if the document ends up as it was. Expected layouts are
 * computed by running the layout on a copy of the document.
 */
#include "app/text_edit_ops.h"

#include <gtest/gtest.h>

#include "app/undo.h"
#include "layout/auto_layout.h"
#include "model/doc_ops.h"

namespace corv {
namespace {

constexpr std::string_view LONG_TEXT =
    "A text long enough to need several wrapped lines in a node of the default size, "
    "so that the node grows downwards while it is typed";

// Two nodes (ids 1, 2) joined by connector 3, placed where no layout would put them.
Doc two_connected(DiagramKind kind) {
    Doc doc;
    doc.kind = kind;
    add_node(doc, Shape::Rect, 1000.0f, 1000.0f, "first", default_style());
    add_node(doc, Shape::Rect, -517.0f, 3.0f, "second", default_style());
    Edge edge;
    // The two nodes took ids 1 and 2, so the connector gets 3. Nodes and connectors share one
    // counter, which lets the tests use an id of the wrong kind.
    edge.id = doc.next_id++;
    edge.from = 1;
    edge.to = 2;
    edge.label = "label";
    doc.edges.push_back(edge);
    return doc;
}

// Takes the document by value, so the caller's copy stays as it was and can be compared with the
// result.
Doc laid_out(Doc doc) {
    layout_doc(doc);
    return doc;
}

TEST(TextEdit, StartingWithoutTextSelectsAllAndRecordsOneStep) {
    AppState app;
    app.doc = two_connected(DiagramKind::Free);
    // No typed text means the old text stays in place, fully selected, so the first key would
    // replace it.
    start_text_edit(app, EditTarget::Node, 2, std::nullopt);

    EXPECT_EQ(app.text_edit.target, EditTarget::Node);
    EXPECT_EQ(app.text_edit.id, 2u);
    EXPECT_EQ(app.text_edit.start_text, "second");
    EXPECT_TRUE(app.text_edit.focus_pending);
    EXPECT_TRUE(app.text_edit.select_all);
    EXPECT_FALSE(app.text_edit.cursor_to_end);
    ASSERT_EQ(app.undo.size(), 1u);
    EXPECT_TRUE(doc_eq(app.undo.back().doc, app.doc));
    // The document counts as modified from the start of the edit, before any text has changed.
    EXPECT_TRUE(app.modified);
}

TEST(TextEdit, ATypedLetterReplacesTheTextAndPutsTheCursorAfterIt) {
    AppState app;
    app.doc = two_connected(DiagramKind::Free);
    start_text_edit(app, EditTarget::Node, 1, std::string("Q"));

    EXPECT_EQ(app.doc.nodes[0].text, "Q");
    EXPECT_EQ(app.text_edit.start_text, "first");
    // With everything still selected, the next letter would overwrite the Q instead of following
    // it.
    EXPECT_FALSE(app.text_edit.select_all);
    EXPECT_TRUE(app.text_edit.cursor_to_end);
    EXPECT_EQ(app.undo.back().doc.nodes[0].text, "first");  // the snapshot holds the text before
}

TEST(TextEdit, AMissingElementStartsNothing) {
    AppState app;
    app.doc = two_connected(DiagramKind::Free);
    start_text_edit(app, EditTarget::Node, 3, std::string("x"));  // 3 is the connector
    start_text_edit(app, EditTarget::Edge, 1, std::string("x"));  // 1 is a node
    EXPECT_FALSE(app.text_edit.running());
    EXPECT_TRUE(app.undo.empty());
    EXPECT_FALSE(app.modified);
    EXPECT_TRUE(doc_eq(app.doc, two_connected(DiagramKind::Free)));

    // Setting text on an unknown id is ignored without creating or changing anything.
    set_element_text(app, EditTarget::Node, 99, "dropped");
    EXPECT_TRUE(doc_eq(app.doc, two_connected(DiagramKind::Free)));
}

TEST(TextEdit, FinishingWithoutAChangeTakesTheStepBackButStaysModified) {
    AppState app;
    app.doc = two_connected(DiagramKind::Flow);
    // With a step already on the stack, ending at one step shows that finishing removes just its
    // own and does not clear the stack.
    push_undo(app, app.doc);  // an earlier step
    start_text_edit(app, EditTarget::Node, 1, std::nullopt);
    finish_text_edit(app);

    EXPECT_FALSE(app.text_edit.running());
    EXPECT_EQ(app.undo.size(), 1u);
    EXPECT_TRUE(app.modified);
    // No layout for an unchanged text, even in a flowchart.
    EXPECT_EQ(app.doc.nodes[0].x, two_connected(DiagramKind::Flow).nodes[0].x);

    finish_text_edit(app);  // no edit running: nothing happens
    EXPECT_EQ(app.undo.size(), 1u);
}

// The text is back to "first", but the node kept its extra height, so the document still differs
// from the snapshot. The step has to stay, or the growth could not be undone.
TEST(TextEdit, TheSameTextAfterTheNodeGrewLeavesOneStep) {
    AppState app;
    app.doc = two_connected(DiagramKind::Free);
    const float height = app.doc.nodes[0].h;
    start_text_edit(app, EditTarget::Node, 1, std::nullopt);
    set_element_text(app, EditTarget::Node, 1, std::string(LONG_TEXT));
    ASSERT_GT(app.doc.nodes[0].h, height);
    set_element_text(app, EditTarget::Node, 1, "first");
    EXPECT_GT(app.doc.nodes[0].h, height);  // it never shrinks
    finish_text_edit(app);
    EXPECT_EQ(app.undo.size(), 1u);
}

// A layout needs three things together: a flowchart, auto_layout switched on and a node as the
// target. Each of the last three cases lacks just one of them.
TEST(TextEdit, AChangedNodeTextLaysOutAFlowchartAndALabelDoesNot) {
    struct Case {
        const char* name;
        DiagramKind kind;
        bool auto_layout;
        EditTarget target;
        Id id;
        bool lays_out;
    };
    const Case cases[] = {
        {"flow node", DiagramKind::Flow, true, EditTarget::Node, 1, true},
        {"flow label", DiagramKind::Flow, true, EditTarget::Edge, 3, false},
        {"flow, layout off", DiagramKind::Flow, false, EditTarget::Node, 1, false},
        {"free node", DiagramKind::Free, true, EditTarget::Node, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppState app;
        app.doc = two_connected(c.kind);
        app.doc.auto_layout = c.auto_layout;
        start_text_edit(app, c.target, c.id, std::nullopt);
        set_element_text(app, c.target, c.id, "new text");
        // Copied after the new text was set, so the only difference finishing can make to the
        // document is the layout.
        Doc expected = app.doc;
        if (c.lays_out) {
            expected = laid_out(expected);
            ASSERT_FALSE(doc_eq(expected, app.doc));  // the layout visibly moves the nodes
        }
        finish_text_edit(app);
        EXPECT_TRUE(doc_eq(app.doc, expected));
        EXPECT_EQ(app.undo.size(), 1u);
    }
}

// With the node gone there is no text to compare with the start text, so the edit is treated as a
// change: the layout runs and the undo step stays.
TEST(TextEdit, AVanishedNodeCountsAsChanged) {
    AppState app;
    app.doc = two_connected(DiagramKind::Flow);
    start_text_edit(app, EditTarget::Node, 2, std::nullopt);
    app.doc.nodes.pop_back();  // deleted by a command that did not finish the edit
    // The connector ended at the removed node, so it has to go too or it would point to nothing.
    app.doc.edges.clear();
    const Doc expected = laid_out(app.doc);
    finish_text_edit(app);
    EXPECT_TRUE(doc_eq(app.doc, expected));
    EXPECT_EQ(app.undo.size(), 1u);
}

// The label edit leaves the document as it was, so its step goes and the stack is empty. The node
// edit leaves a taller node behind, so its step stays and the stack holds one.
TEST(TextEdit, CancelRestoresTheTextAndKeepsAGrownHeight) {
    AppState app;
    app.doc = two_connected(DiagramKind::Flow);
    start_text_edit(app, EditTarget::Edge, 3, std::nullopt);
    set_element_text(app, EditTarget::Edge, 3, "typed");
    cancel_text_edit(app);
    EXPECT_EQ(app.doc.edges[0].label, "label");
    EXPECT_TRUE(app.undo.empty());
    EXPECT_FALSE(app.text_edit.running());

    const float height = app.doc.nodes[0].h;
    start_text_edit(app, EditTarget::Node, 1, std::string("x"));
    set_element_text(app, EditTarget::Node, 1, std::string(LONG_TEXT));
    cancel_text_edit(app);
    EXPECT_EQ(app.doc.nodes[0].text, "first");
    EXPECT_GT(app.doc.nodes[0].h, height);
    EXPECT_EQ(app.undo.size(), 1u);
    // No layout on cancel.
    EXPECT_EQ(app.doc.nodes[0].x, two_connected(DiagramKind::Flow).nodes[0].x);
}

TEST(TextEdit, StartingAnotherEditFinishesTheFirst) {
    AppState app;
    app.doc = two_connected(DiagramKind::Flow);
    start_text_edit(app, EditTarget::Node, 1, std::string("changed"));
    // Computed before the second edit starts, because that start finishes the first edit and moves
    // the nodes.
    const Doc expected = laid_out(app.doc);
    start_text_edit(app, EditTarget::Node, 2, std::nullopt);

    EXPECT_EQ(app.text_edit.id, 2u);
    // The stack holds the original document first, then the document with the first edit finished,
    // which is the snapshot taken for the second edit.
    EXPECT_EQ(app.undo.size(), 2u);
    EXPECT_TRUE(doc_eq(app.undo.back().doc, expected));  // the first edit kept its text and laid out
}

// Unlike finishing, this runs no layout, and unlike cancelling, it leaves the typed text in place.
// The undo step remains, so the typing can still be undone.
TEST(TextEdit, AbandonDropsTheEditWithoutTouchingTheDocument) {
    AppState app;
    app.doc = two_connected(DiagramKind::Flow);
    start_text_edit(app, EditTarget::Node, 1, std::string("typed"));
    const Doc typed = app.doc;
    abandon_text_edit(app);
    EXPECT_FALSE(app.text_edit.running());
    EXPECT_TRUE(doc_eq(app.doc, typed));
    EXPECT_EQ(app.undo.size(), 1u);
}

}  // namespace
}  // namespace corv
