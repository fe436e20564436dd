/*
 * Checks copying, cutting, duplicating and pasting against a fake system clipboard. A copy is kept
 * twice: as elements in the AppState, and as text and picture on the system clipboard for other
 * programs. The state also notes the clipboard's sequence number, and paste_internal uses the
 * private elements only while that number is still current; otherwise it returns false and paste
 * goes on to the text. Text takes a route of its own through paste_text, which turns lines into
 * elements, children or milestones, or opens the table import, depending on selection and diagram
 * kind.
 */
#include "app/clipboard_commands.h"

#include <gtest/gtest.h>

#include "app/connect_elements.h"
#include "app/text_edit_ops.h"
#include "app/undo.h"
#include "layout/auto_layout.h"
#include "model/themes.h"
#include "templates/template_request.h"
#include "tests/app/app_test_support.h"
#include "tests/app/command_test_support.h"

namespace corv {
namespace {

using command_test::edge;
using command_test::node;
using command_test::node_of;
using command_test::pairs;
using command_test::texts;
using P = std::pair<Id, Id>;

// The test framework builds a new fixture for each test, so neither the language nor the clipboard
// scope carries over from one to the next. English is pinned because several tests compare whole
// status messages.
class ClipboardCommands : public ::testing::Test {
protected:
    app_test::LangScope english_{1};
    command_test::ClipboardScope clipboard_;
    MemoryClipboard& fake() { return clipboard_.fake(); }
};

// a (0, 0) -> b (200, 0), and c (400, 0) joined to a but never copied.
AppState two_connected_and_one_more() {
    AppState app;
    const Id a = node(app.doc, 0, 0, "a");
    const Id b = node(app.doc, 200, 0, "b");
    const Id c = node(app.doc, 400, 0, "c");
    edge(app.doc, a, b);
    edge(app.doc, c, a);
    // Selected in reverse, so a copy that followed the selection instead of the document would
    // come out as b, a. The ids are 1 to 3 for the nodes and 4 and 5 for the connectors; the next
    // free one is 6.
    app.selection = {b, a};
    return app;
}

TEST_F(ClipboardCommands, CopyTakesSelectedElementsInDocumentOrderAndOnlyInnerConnectors) {
    AppState app = two_connected_and_one_more();
    copy_selection(app);
    ASSERT_TRUE(app.clipboard);
    EXPECT_EQ(node_ids(NodeList(app.clipboard->nodes)), (std::vector<Id>{1, 2}));
    // Connector 5 from c to a stays out because c is not selected: a pasted copy of it would lack
    // one end.
    ASSERT_EQ(app.clipboard->edges.size(), 1u);
    EXPECT_EQ(app.clipboard->edges[0].id, 4u);
    // The number has to be the one after the write, since paste_internal compares it with the
    // clipboard's current number.
    EXPECT_EQ(app.clipboard_seq, fake().sequence());
    EXPECT_EQ(fake().content().text, "a\nb");  // for other programs
    EXPECT_TRUE(app.undo.empty());
}

TEST_F(ClipboardCommands, PastingThreeTimesStepsThirtyEachTimeWithNewIds) {
    AppState app = two_connected_and_one_more();
    copy_selection(app);
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        // A paste numbers its nodes first and its connectors after them: 6, 7 and 8 in the first
        // round, 9, 10 and 11 in the second. The offset grows with each paste of the same copy, so
        // the third round puts a at 90 and b at 290 instead of covering the earlier ones.
        const Id first = app.doc.next_id;
        ASSERT_TRUE(paste_internal(app));
        EXPECT_EQ(app.selection, (std::vector<Id>{first, first + 1}));
        EXPECT_EQ(node_of(app.doc, first).x, 30.0f * round);
        EXPECT_EQ(node_of(app.doc, first + 1).x, 200.0f + 30.0f * round);
        EXPECT_EQ(node_of(app.doc, first + 1).y, 30.0f * round);
        EXPECT_EQ(pairs(app.doc).back(), (P{first, first + 1}));
        EXPECT_EQ(app.doc.edges.back().id, first + 2);
        EXPECT_EQ(app.undo.size(), static_cast<std::size_t>(round));
    }
}

TEST_F(ClipboardCommands, PastedIdsFollowOnFromTheDocumentsNextId) {
    AppState app;
    ClipboardContent content;
    for (Id id : {1, 2, 3}) {
        Node n;
        n.id = id;
        content.nodes.push_back(n);
    }
    for (const P& ends : {P{1, 2}, P{2, 3}}) {
        Edge e;
        // Gives 4 and 5, following on from the node ids 1 to 3.
        e.id = 3 + ends.first;
        e.from = ends.first;
        e.to = ends.second;
        content.edges.push_back(e);
    }
    app.doc.next_id = 10;
    app.clipboard = content;
    // The content was set by hand and not by copy_selection. Without the current number
    // paste_internal would take it for stale and refuse.
    app.clipboard_seq = fake().sequence();
    ASSERT_TRUE(paste_internal(app));
    EXPECT_EQ(node_ids(app.doc.nodes), (std::vector<Id>{10, 11, 12}));
    EXPECT_EQ(app.doc.edges[0].id, 13u);
    EXPECT_EQ(app.doc.edges[1].id, 14u);
    // The connectors must join the pasted nodes, so their ends are translated along with the ids:
    // 1 to 2 becomes 10 to 11.
    EXPECT_EQ(pairs(app.doc), (std::vector<P>{{10, 11}, {11, 12}}));
    EXPECT_FALSE(app.text_edit.running());
}

TEST_F(ClipboardCommands, AnotherProgramsCopyMakesThePrivateCopyStale) {
    AppState app = two_connected_and_one_more();
    command_test::give_canvas(app);
    copy_selection(app);
    fake().copy_from_other_program("from elsewhere");
    const Doc before = app.doc;
    EXPECT_FALSE(paste_internal(app));
    EXPECT_TRUE(doc_eq(app.doc, before));
    EXPECT_TRUE(app.undo.empty());

    // With nothing selected the foreign line becomes an element of its own, the fourth, instead of
    // going into an existing one.
    app.selection.clear();
    paste(app, std::nullopt);
    ASSERT_EQ(app.doc.nodes.size(), 4u);
    EXPECT_EQ(app.doc.nodes.back().text, "from elsewhere");
    EXPECT_EQ(app.undo.size(), 1u);

    // Any later write, ours too, keeps it stale until the next copy.
    ASSERT_TRUE(fake().write(ClipboardOffer{"x", std::nullopt}));
    EXPECT_FALSE(paste_internal(app));
}

TEST_F(ClipboardCommands, CopyingElementsAlsoPutsTheirPictureThere) {
    AppState app = two_connected_and_one_more();
    copy_selection(app);
    EXPECT_FALSE(app.error);
    EXPECT_EQ(app.status, "Copied (also as image on the clipboard).");
    // Putting the picture on the clipboard must not make the private copy stale, so the noted
    // number has to cover that write too.
    EXPECT_TRUE(paste_internal(app));
}

// The private copy does not depend on the system clipboard: after a failed write it can still be
// pasted inside the program. The status then leaves out the image, and the reason goes into the
// error.
TEST_F(ClipboardCommands, AFailedWriteKeepsThePrivateCopyAndReportsTheFailure) {
    AppState app = two_connected_and_one_more();
    fake().fail_next_write("busy");
    copy_selection(app);
    EXPECT_TRUE(app.clipboard);
    EXPECT_EQ(app.error, "busy");
    EXPECT_EQ(app.status, "Copied.");
    EXPECT_TRUE(paste_internal(app));
}

TEST_F(ClipboardCommands, CopyingTheWholeDiagramAsImage) {
    AppState app = two_connected_and_one_more();
    copy_selection(app);
    app.error.reset();
    app.status = "before";
    // With an empty selection copy_selection takes the whole diagram, as a picture only, and
    // leaves the private elements alone.
    app.selection.clear();
    const std::optional<ClipboardContent> kept = app.clipboard;

    // A failure goes into the error only and leaves the copy pasteable.
    fake().fail_next_write("busy");
    copy_selection(app);
    EXPECT_EQ(app.error, "busy");
    EXPECT_EQ(app.status, "before");
    EXPECT_EQ(app.clipboard, kept);
    EXPECT_TRUE(paste_internal(app));

    // The picture replaces the elements on the clipboard.
    app.error.reset();
    app.selection.clear();  // the paste selected what it added
    copy_selection(app);
    EXPECT_FALSE(app.error);
    EXPECT_EQ(app.status, "Diagram copied as image – paste into Word, PowerPoint or mail.");
    // The successful write moved the sequence number on without renewing the private copy, which
    // is therefore stale from here on.
    EXPECT_FALSE(paste_internal(app));
}

// Duplicating must leave both the private copy and its paste offset untouched. The duplicates of a
// and b get ids 6 and 7, their connector 8.
TEST_F(ClipboardCommands, DuplicateKeepsTheEarlierCopyPasteable) {
    AppState app = two_connected_and_one_more();
    app.selection = {3};
    copy_selection(app);  // c
    app.selection = {1, 2};
    duplicate_selection(app);
    EXPECT_EQ(app.selection, (std::vector<Id>{6, 7}));
    EXPECT_EQ(node_of(app.doc, 6).x, 30.0f);
    EXPECT_EQ(pairs(app.doc).back(), (P{6, 7}));
    EXPECT_EQ(app.undo.size(), 1u);

    ASSERT_TRUE(paste_internal(app));
    EXPECT_EQ(app.doc.nodes.back().text, "c");
    // 400 plus one step of 30. Had the duplicate counted as a paste, c would land at 460.
    EXPECT_EQ(app.doc.nodes.back().x, 430.0f);
}

// An inline edit left without typing adds no undo step of its own to the
// command that ends it.
TEST_F(ClipboardCommands, ACommandDuringAnUntouchedTextEditIsOneUndoStep) {
    struct Case {
        const char* name;
        void (*run)(AppState&);
    };
    const Case cases[] = {
        {"duplicate", [](AppState& app) { duplicate_selection(app); }},
        {"paste lines", [](AppState& app) { paste_text(app, "x\ny", false); }},
        {"connect", [](AppState& app) { connect_nodes(app, app.doc.nodes[1].id, app.doc.nodes[2].id); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppState app = two_connected_and_one_more();
        const Doc before = app.doc;
        start_text_edit(app, EditTarget::Node, app.doc.nodes[0].id, std::nullopt);
        c.run(app);
        EXPECT_FALSE(app.text_edit.running());
        ASSERT_EQ(app.undo.size(), 1u);
        // The step holds the state before the command, so one undo takes back everything the
        // command did.
        EXPECT_TRUE(doc_eq(app.undo.back().doc, before));
    }
}

// The private copy outlives the element it was taken from: b is gone from the document and comes
// back from the clipboard.
TEST_F(ClipboardCommands, CutCopiesThenDeletes) {
    AppState app = two_connected_and_one_more();
    app.selection = {2};
    cut_selection(app);
    EXPECT_EQ(node_ids(app.doc.nodes), (std::vector<Id>{1, 3}));
    ASSERT_TRUE(paste_internal(app));
    EXPECT_EQ(app.doc.nodes.back().text, "b");
}

TEST_F(ClipboardCommands, LinesBecomeRoundedElementsBelowTheViewCentre) {
    AppState app;
    command_test::give_canvas(app);
    // Any theme but 0 will do; it shows that the fill follows the document's theme and not the
    // first one.
    app.doc.theme = 3;
    paste_text(app, "Alpha\r\nBeta\r\n\r\n  Gamma  \r\n", false);
    ASSERT_EQ(texts(app.doc), (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));
    for (std::size_t i = 0; i < 3; ++i) {
        const Node& n = app.doc.nodes[i];
        EXPECT_EQ(n.shape, Shape::Rounded);
        EXPECT_EQ(n.x + n.w / 2, 400.0f);
        // Rows are 84 apart and the first sits on the view centre itself, which gives 300, 384 and
        // 468. The blank line takes up no row, and the spaces around Gamma are trimmed.
        EXPECT_EQ(n.y + n.h / 2, 300.0f + 84.0f * static_cast<float>(i));
        EXPECT_EQ(n.style.fill, THEMES[3].levels[2]);
    }
    EXPECT_EQ(app.selection, (std::vector<Id>{1, 2, 3}));
    EXPECT_EQ(app.undo.size(), 1u);
}

TEST_F(ClipboardCommands, TabsMakeATableOnlyOverTwoLines) {
    // A line break at the end does not start a second row, so both inputs count as one line, and
    // its tab stays in the text.
    for (const char* one_row : {"a\tb", "a\tb\r\n"}) {
        AppState app;
        paste_text(app, one_row, false);
        EXPECT_EQ(texts(app.doc), std::vector<std::string>{"a\tb"});
        EXPECT_FALSE(app.error);
    }
    AppState app;
    paste_text(app, "a\tb\nc\td", false);
    EXPECT_TRUE(app.doc.nodes.empty());
    EXPECT_TRUE(app.undo.empty());
    EXPECT_TRUE(app.import_dialog);  // the table import takes it
    EXPECT_FALSE(app.error);

    // Text of nothing but white space adds no element and no undo step.
    paste_text(app, " \r\n\t", false);
    EXPECT_TRUE(app.doc.nodes.empty());
    EXPECT_TRUE(app.undo.empty());
}

TEST_F(ClipboardCommands, OneLineIntoOneElementReplacesItsTextLikeAPropertyControl) {
    AppState app;
    const Id a = node(app.doc, 0, 0, "old");
    app.selection = {a};
    // Once the line break is trimmed, this is the text the element already has.
    paste_text(app, "old\n", false);
    EXPECT_TRUE(app.undo.empty());  // unchanged: nothing recorded
    paste_text(app, "  new ", false);
    EXPECT_EQ(node_of(app.doc, a).text, "new");
    EXPECT_EQ(app.undo.size(), 1u);
    paste_text(app, "newer", true);
    // The last argument marks a repeat from a held button. The first repeat still opens a step of
    // its own, the second of the count; the next one merges into it.
    paste_text(app, "newest", true);
    EXPECT_EQ(app.undo.size(), 2u);  // a held button joins the second into the first
}

TEST_F(ClipboardCommands, LinesIntoOneOrgElementBecomeChildrenAndRearrange) {
    AppState app;
    app.doc.kind = DiagramKind::Org;
    const Id boss = node(app.doc, 0, 0, "Boss");
    app.selection = {boss};
    paste_text(app, "One\nTwo", false);
    // Each child takes its id just before its connector: 2 and 3, then 4 and 5.
    EXPECT_EQ(pairs(app.doc), (std::vector<P>{{boss, 2}, {boss, 4}}));
    EXPECT_EQ(node_of(app.doc, 2).text, "One");
    EXPECT_EQ(node_of(app.doc, 4).text, "Two");
    EXPECT_EQ(app.selection, (std::vector<Id>{2, 4}));
    EXPECT_EQ(app.undo.size(), 1u);
    // Laying out a copy once more must change nothing, which shows that the paste has already
    // arranged the diagram.
    Doc laid = app.doc;
    layout_doc(laid);
    EXPECT_TRUE(doc_eq(app.doc, laid));
}

TEST_F(ClipboardCommands, LinesIntoATimelineLabelTheirOwnMilestonesInOrder) {
    AppState app;
    app.doc.kind = DiagramKind::Timeline;
    node(app.doc, 0, 0, "", Shape::Rect, 1000, 10, Role::Axis);
    const Id dot = add_milestone(app.doc, 100, "Start", EdgeStyle{});
    add_milestone(app.doc, 500, "End", EdgeStyle{});
    // The label's id is one above its dot's, as add_milestone creates it directly afterwards.
    app.selection = {dot + 1};
    // Every new milestone has to go behind the one added before it. Placed behind the selected
    // label each time, they would end up as Third, Second, First.
    paste_text(app, "First\nSecond\nThird", false);

    std::vector<std::pair<float, std::string>> labels;  // by dot position
    // A milestone's connector runs from dot to label, so its source gives the position and its
    // target the text. Sorting the pairs by x then reads the timeline from left to right.
    for (const Edge& e : app.doc.edges) {
        const Node& d = node_of(app.doc, e.from);
        labels.emplace_back(d.x, node_of(app.doc, e.to).text);
    }
    std::sort(labels.begin(), labels.end());
    std::vector<std::string> order;
    for (const auto& [x, text] : labels) order.push_back(text);
    EXPECT_EQ(order, (std::vector<std::string>{"Start", "First", "Second", "Third", "End"}));
    ASSERT_EQ(app.selection.size(), 3u);
    EXPECT_EQ(node_of(app.doc, app.selection[0]).text, "First");
    EXPECT_EQ(node_of(app.doc, app.selection[2]).text, "Third");
}

}  // namespace
}  // namespace corv
