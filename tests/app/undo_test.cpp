#include "app/undo.h"

#include <gtest/gtest.h>

#include "app/add_elements.h"
#include "app/delete_elements.h"
#include "app/text_edit_ops.h"
#include "model/doc_ops.h"

namespace corv {
namespace {

namespace fs = std::filesystem;

// A document told apart by its node count (and texts).
Doc doc_with_nodes(int count, std::string_view text = "n") {
    Doc doc;
    // In a new document the ids come out as 1, 2 and so on, and several tests use those numbers
    // directly. The first node lies at x = 0, the others 200 apart.
    for (int i = 0; i < count; ++i) add_node(doc, Shape::Rect, 200.0f * i, 0.0f, text, default_style());
    return doc;
}

// Appends the connector directly, without an undo step and without checking that both ends exist.
// The result is a copy for reading the id; changing it does not change the document.
Edge connect(Doc& doc, Id from, Id to) {
    Edge edge;
    edge.id = doc.next_id++;
    edge.from = from;
    edge.to = to;
    doc.edges.push_back(edge);
    return edge;
}

// Each change adds one node after recording the document as it was.
void change(AppState& app) {
    push_undo(app, app.doc);
    add_node(app.doc, Shape::Rect, 0.0f, 0.0f, "x", default_style());
}

TEST(Undo, TheTwoHundredAndFirstChangeDropsTheOldestSnapshot) {
    AppState app;
    // The snapshots hold 0 to 200 nodes, one more than the limit of 200. The one with 0 nodes is
    // dropped, leaving 1 to 200.
    for (int i = 0; i < 201; ++i) change(app);
    EXPECT_EQ(app.undo.size(), UNDO_LIMIT);
    EXPECT_EQ(app.undo.front().doc.nodes.size(), 1u);  // the empty start is gone

    // More calls than there are steps: the first 200 reach the document with one node, and the
    // other 50 find an empty list and must do nothing.
    for (int i = 0; i < 250; ++i) undo_redo(app, true);
    EXPECT_EQ(app.doc.nodes.size(), 1u);  // the state after the first change
    EXPECT_TRUE(app.undo.empty());
    EXPECT_EQ(app.redo.size(), UNDO_LIMIT);

    for (int i = 0; i < 250; ++i) undo_redo(app, false);
    // Redo gets back to the newest state, which was never in the undo list itself: the first undo
    // put it on the redo list.
    EXPECT_EQ(app.doc.nodes.size(), 201u);
    EXPECT_EQ(app.undo.size(), UNDO_LIMIT);
}

TEST(Undo, ANewChangeEmptiesRedoAndEveryStepMarksModified) {
    AppState app;
    change(app);
    change(app);
    app.modified = false;  // as after a save
    undo_redo(app, true);
    EXPECT_TRUE(app.modified);
    // Two changes and one undo leave one step on either side.
    EXPECT_EQ(app.redo.size(), 1u);

    undo_redo(app, false);  // back at the saved state: still modified
    EXPECT_TRUE(app.modified);
    EXPECT_EQ(app.doc.nodes.size(), 2u);

    undo_redo(app, true);
    change(app);
    EXPECT_TRUE(app.redo.empty());
    // The undo took the list from two steps to one, and the new change brings it back to two.
    EXPECT_EQ(app.undo.size(), 2u);
}

TEST(Undo, AnEmptySourceChangesNothing) {
    AppState app;
    app.doc = doc_with_nodes(2);
    app.selection = {1, 2};
    // A full copy of the state, to compare with after both calls.
    const AppState before = app;
    undo_redo(app, true);
    undo_redo(app, false);
    // A call without a step to take must not mark the document as modified either, or an idle Undo
    // would lead to a question about saving.
    EXPECT_FALSE(app.modified);
    EXPECT_TRUE(doc_eq(app.doc, before.doc));
    EXPECT_EQ(app.selection, before.selection);
}

TEST(Undo, PrunesTheSelectionAndTheSelectedConnector) {
    AppState app;
    app.doc = doc_with_nodes(2);  // ids 1, 2
    push_undo(app, app.doc);
    const Id added = add_node(app.doc, Shape::Rect, 0.0f, 300.0f, "new", default_style());
    const Edge edge = connect(app.doc, 1, added);
    // The selection is deliberately out of id order. Dropping the added node must leave {2, 1}, so
    // pruning keeps the order of the remaining ids.
    app.selection = {2, added, 1};
    app.selected_edge = edge.id;

    undo_redo(app, true);
    EXPECT_EQ(app.selection, (std::vector<Id>{2, 1}));
    // The connector was made after the snapshot, so the restored document does not have it and the
    // selection must not point to it.
    EXPECT_FALSE(app.selected_edge.has_value());

    // A connector that exists on both sides stays selected.
    app.selection.clear();
    app.doc = doc_with_nodes(2);
    const Edge kept = connect(app.doc, 1, 2);
    // Taken after connecting, so the connector is in the snapshot as well as in the changed
    // document.
    push_undo(app, app.doc);
    app.doc.nodes[0].text = "changed";
    app.selected_edge = kept.id;
    undo_redo(app, true);
    EXPECT_EQ(app.selected_edge, kept.id);
}

TEST(Undo, UndoDuringATextEditFinishesItFirst) {
    AppState app;
    app.doc = doc_with_nodes(1, "old");
    start_text_edit(app, EditTarget::Node, 1, std::nullopt);
    set_element_text(app, EditTarget::Node, 1, "typed");

    // Finishing the edit first turns the typing into a step of its own, and this same call then
    // takes that step back. The typed text moves to the redo list and is not lost, as the redo
    // below shows.
    undo_redo(app, true);
    EXPECT_FALSE(app.text_edit.running());
    EXPECT_EQ(app.doc.nodes[0].text, "old");
    undo_redo(app, false);
    EXPECT_EQ(app.doc.nodes[0].text, "typed");
}

TEST(ReplaceDocument, KeepsAPreviousDocumentWithNodesAsOneStep) {
    AppState app;
    app.doc = doc_with_nodes(2, "old");
    app.path = fs::path("/tmp/old.corv");
    // Placed by hand, so that there is a redo step for the replacement to clear.
    app.redo.push_back(UndoStep{doc_with_nodes(5), std::nullopt});
    app.selection = {1};
    app.selected_edge = 7;
    app.view.fit_request = false;
    app.view.keep_fitted = false;
    start_text_edit(app, EditTarget::Node, 1, std::string("typed"));
    // Counted after the edit has started, so that a step recorded by starting it is not mistaken
    // for the one that the replacement adds.
    const std::size_t steps = app.undo.size();

    replace_document(app, doc_with_nodes(3, "new"), fs::path("/tmp/new.corv"));

    EXPECT_FALSE(app.text_edit.running());
    // Asserted and not just expected, because the next check reads the newest step.
    ASSERT_EQ(app.undo.size(), steps + 1);
    // The abandoned edit is neither restored nor compared: the old document keeps the typed text.
    EXPECT_EQ(app.undo.back().doc.nodes[0].text, "typed");
    EXPECT_TRUE(app.redo.empty());
    EXPECT_EQ(app.doc.nodes.size(), 3u);
    EXPECT_EQ(app.path, fs::path("/tmp/new.corv"));
    EXPECT_FALSE(app.modified);
    EXPECT_TRUE(app.selection.empty());
    EXPECT_FALSE(app.selected_edge.has_value());
    EXPECT_TRUE(app.view.fit_request);
    EXPECT_TRUE(app.view.keep_fitted);
    EXPECT_FALSE(app.start_page);
}

TEST(ReplaceDocument, AnEmptyDocumentLeavesBothListsAlone) {
    AppState app;
    change(app);
    change(app);
    undo_redo(app, true);
    app.doc.nodes.clear();  // everything deleted without a step, as a test shortcut
    app.display_name = fs::path("Org chart.corv");

    replace_document(app, doc_with_nodes(4), std::nullopt);
    // The two changes and the undo left one step in each list. An empty document is not worth a
    // step, so neither list changes, whereas replacing a document with nodes adds a step and
    // clears redo.
    EXPECT_EQ(app.undo.size(), 1u);
    EXPECT_EQ(app.redo.size(), 1u);
    EXPECT_FALSE(app.path.has_value());
    // The replacement comes without a path, and the old display name must not stay behind on the
    // new document.
    EXPECT_FALSE(app.display_name.has_value());
    EXPECT_FALSE(app.modified);
}

TEST(ReplaceDocument, UndoAcrossAnOpenBringsBackTheOldFile) {
    AppState app;
    app.doc = doc_with_nodes(1, "old");
    app.path = fs::path("/docs/old.corv");
    replace_document(app, doc_with_nodes(2, "opened"), fs::path("/docs/opened.corv"));
    change(app);  // an edit of the opened document

    // Two steps lie on the list now: the old document with its file, and the opened one before its
    // edit. Only the second undo changes the file.
    undo_redo(app, true);  // the edit: still the opened file
    EXPECT_EQ(app.path, fs::path("/docs/opened.corv"));
    undo_redo(app, true);  // across the open
    EXPECT_EQ(app.doc.nodes[0].text, "old");
    EXPECT_EQ(app.path, fs::path("/docs/old.corv"));

    undo_redo(app, false);  // and forward again
    EXPECT_EQ(app.doc.nodes[0].text, "opened");
    EXPECT_EQ(app.path, fs::path("/docs/opened.corv"));
    undo_redo(app, false);
    // The opened document's 2 nodes plus the one added by the edit.
    EXPECT_EQ(app.doc.nodes.size(), 3u);
    EXPECT_EQ(app.path, fs::path("/docs/opened.corv"));
}

TEST(ReplaceDocument, UndoAcrossAReplacedSampleBringsBackItsDisplayName) {
    AppState app;
    app.doc = doc_with_nodes(1, "sample");
    app.display_name = fs::path("Org chart.corv");
    replace_document(app, doc_with_nodes(2), fs::path("/docs/opened.corv"));

    // The sample had a name to show but no path, so undo has to clear the path as well as restore
    // the name. The redo below does the reverse.
    undo_redo(app, true);
    EXPECT_FALSE(app.path.has_value());
    EXPECT_EQ(app.display_name, fs::path("Org chart.corv"));
    undo_redo(app, false);
    EXPECT_EQ(app.path, fs::path("/docs/opened.corv"));
    EXPECT_FALSE(app.display_name.has_value());
}

TEST(ReplaceDocument, StepsLeftAroundAnEmptiedDocumentCrossTheReplacementToo) {
    // An undo step behind a document that was emptied before another file was opened.
    AppState app;
    app.doc = doc_with_nodes(2, "old");
    app.path = fs::path("/docs/old.corv");
    push_undo(app, app.doc);
    // Emptied without a step, so the replacement adds none. The step pushed above is the only way
    // back, and although it was recorded before the replacement it must still lead to the old
    // file.
    app.doc.nodes.clear();
    replace_document(app, doc_with_nodes(1, "opened"), fs::path("/docs/opened.corv"));
    undo_redo(app, true);
    EXPECT_EQ(app.doc.nodes.size(), 2u);
    EXPECT_EQ(app.path, fs::path("/docs/old.corv"));
    undo_redo(app, false);
    EXPECT_EQ(app.path, fs::path("/docs/opened.corv"));

    // A redo step behind an empty document, from undoing the first node of a new diagram.
    AppState fresh;
    change(fresh);
    undo_redo(fresh, true);
    replace_document(fresh, doc_with_nodes(1, "opened"), fs::path("/docs/opened.corv"));
    // This redo step belongs to the diagram that never had a file, so the path of the opened file
    // must go when the step is taken.
    undo_redo(fresh, false);
    EXPECT_EQ(fresh.doc.nodes[0].text, "x");
    EXPECT_FALSE(fresh.path.has_value());
    // The redo put the opened document on the undo list together with its path, so one undo
    // returns to both.
    undo_redo(fresh, true);
    EXPECT_EQ(fresh.doc.nodes[0].text, "opened");
    EXPECT_EQ(fresh.path, fs::path("/docs/opened.corv"));
}

TEST(Undo, DropUnchangedUndoRemovesOnlyAnEqualNewestStep) {
    AppState app;
    app.doc = doc_with_nodes(1);
    push_undo(app, app.doc);
    app.doc.nodes[0].x += 1.0f;
    drop_unchanged_undo(app);
    EXPECT_EQ(app.undo.size(), 1u);
    // The first node starts at x = 0, and 0 + 1 - 1 is exact in float, so the document is equal to
    // its snapshot again.
    app.doc.nodes[0].x -= 1.0f;
    drop_unchanged_undo(app);
    EXPECT_TRUE(app.undo.empty());
    drop_unchanged_undo(app);  // nothing left: no-op
    EXPECT_TRUE(app.undo.empty());
}

}  // namespace
}  // namespace corv

namespace corv {
namespace {

// Counts the positions at which both lists hold the same chunk, told by its id and not by its
// content. Chunks beyond the end of the shorter list do not count.
std::size_t shared_chunks(const NodeList& a, const NodeList& b) {
    std::size_t same = 0;
    for (std::size_t k = 0; k < std::min(a.chunk_count(), b.chunk_count()); ++k) same += a.chunk_id(k) == b.chunk_id(k);
    return same;
}

// A text edit on one node of a large document: the snapshot it leaves shares
// every chunk but the edited one, and undo and redo give back whole values.
TEST(Undo, SnapshotsOfALargeDocumentShareWhatDidNotChange) {
    AppState app;
    app.doc = doc_with_nodes(5000);
    const Doc original = app.doc;
    const Id target = app.doc.nodes[3000].id;
    start_text_edit(app, EditTarget::Node, target, std::string("new text"));
    finish_text_edit(app);
    ASSERT_EQ(app.undo.size(), 1u);
    const std::size_t chunks = app.doc.nodes.chunk_count();
    // One edited node lies in one chunk, so only that chunk may differ. A snapshot that copied the
    // whole list would share none.
    EXPECT_EQ(shared_chunks(app.undo.back().doc.nodes, app.doc.nodes), chunks - 1);
    // std::as_const selects the read-only lookup, so the check does not ask for write access to
    // nodes whose chunks are shared.
    EXPECT_EQ(find_node(std::as_const(app.doc), target)->text, "new text");
    // Kept so that the redo can be compared as a whole document, not just by the edited text.
    const Doc edited = app.doc;

    undo_redo(app, true);
    EXPECT_TRUE(doc_eq(app.doc, original));
    EXPECT_EQ(find_node(std::as_const(app.doc), target)->text, "n");
    undo_redo(app, false);
    EXPECT_TRUE(doc_eq(app.doc, edited));
}

// Adding beside a node in the middle and deleting one there: each snapshot
// shares every chunk but the one or two the edit touched, and undo and redo
// give back whole values.
TEST(Undo, AddsAndDeletesInTheMiddleShareTheRestOfTheDocument) {
    AppState app;
    app.doc = doc_with_nodes(5000);
    app.doc.auto_layout = false;
    for (Id id = 1; id < 5000; ++id) connect(app.doc, id, id + 1);
    const Doc original = app.doc;
    const auto unshared = [](const auto& a, const auto& b) {
        std::size_t n = 0;
        for (std::size_t k = 0; k < b.chunk_count(); ++k) {
            bool found = false;
            for (std::size_t j = 0; j < a.chunk_count() && !found; ++j) found = a.chunk_id(j) == b.chunk_id(k);
            n += !found;
        }
        return n;
    };

    app.selection = {2500};
    add_elements(app, false, 1);
    ASSERT_EQ(app.doc.nodes.size(), 5001u);
    EXPECT_EQ(app.doc.nodes[2500].id, app.selection.front());  // right after its anchor
    EXPECT_LE(unshared(app.undo.back().doc.nodes, app.doc.nodes), 2u);
    EXPECT_LE(unshared(app.undo.back().doc.edges, app.doc.edges), 2u);
    const Doc added = app.doc;

    app.selection = {1200};
    delete_selection(app);
    ASSERT_EQ(app.doc.nodes.size(), 5000u);
    EXPECT_LE(unshared(app.undo.back().doc.nodes, app.doc.nodes), 1u);
    EXPECT_LE(unshared(app.undo.back().doc.edges, app.doc.edges), 2u);
    const Doc deleted = app.doc;

    undo_redo(app, true);
    EXPECT_TRUE(doc_eq(app.doc, added));
    undo_redo(app, true);
    EXPECT_TRUE(doc_eq(app.doc, original));
    undo_redo(app, false);
    undo_redo(app, false);
    EXPECT_TRUE(doc_eq(app.doc, deleted));
}

}  // namespace
}  // namespace corv
