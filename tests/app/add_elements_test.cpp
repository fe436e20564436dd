/*
 * Runs add_elements on small hand-built documents and checks the nodes, connectors, selection,
 * text edit and undo steps it leaves behind. Ids start at 1 and are handed out in order of
 * creation to nodes and connectors alike, so a test can name the id a new element must get. The
 * flag asks for a child of the selected anchor (true) or an element on its level (false); the
 * number is how many to add. app_with hands the command a copy of the document, which keeps the
 * original for comparison. Tests that expect texts in one language pin it with LangScope.
 */
#include "app/add_elements.h"

#include <gtest/gtest.h>

#include "app/text_edit_ops.h"
#include "app/undo.h"
#include "model/colors.h"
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
using P = std::pair<Id, Id>;

// The undo list starts empty, so the step counts in the tests below belong to the command under
// test. Passing a named document copies it; the caller's own stays as it was before the command.
AppState app_with(Doc doc, std::vector<Id> selection) {
    AppState app;
    app.doc = std::move(doc);
    app.selection = std::move(selection);
    return app;
}

TEST(AddElements, NothingSelectedInAFilledDocumentOnlyHints) {
    const app_test::LangScope en(1);
    Doc doc;
    node(doc, 0, 0);
    AppState app = app_with(doc, {});
    add_elements(app, false, 1);
    EXPECT_EQ(app.status, "Select an element first – then Enter (same level) or Tab (child).");
    EXPECT_TRUE(doc_eq(app.doc, doc));
    EXPECT_TRUE(app.undo.empty());
    EXPECT_FALSE(app.modified);
}

TEST(AddElements, TheFirstElementOfAnEmptyDocumentSitsOnTheViewCentreAndIsEdited) {
    const app_test::LangScope en(1);
    struct Case {
        bool canvas;
        Vec2 centre;
    };
    // Without a canvas the view centre counts as (0, 0); give_canvas puts it at (400, 300). A
    // node's x and y are its top left corner, hence the half width and height added before
    // comparing.
    for (const Case& c : {Case{false, {0, 0}}, Case{true, {400, 300}}}) {
        AppState app;
        if (c.canvas) command_test::give_canvas(app);
        add_elements(app, true, 1);
        ASSERT_EQ(app.doc.nodes.size(), 1u);
        const Node& n = app.doc.nodes[0];
        EXPECT_EQ(n.shape, Shape::Rounded);
        EXPECT_EQ(n.x + n.w / 2, c.centre.x);
        EXPECT_EQ(n.y + n.h / 2, c.centre.y);
        EXPECT_EQ(n.w, 140.0f);
        EXPECT_EQ(n.text, "New element");
        // With no anchor to copy from, the look comes from the theme alone: level 0, the fill of a
        // root, even though a child was asked for.
        EXPECT_EQ(n.style.fill, THEMES[0].levels[0]);
        EXPECT_EQ(n.style.stroke, THEMES[0].stroke);
        EXPECT_EQ(n.style.text, (Rgba{255, 255, 255, 255}));
        EXPECT_TRUE(n.style.bold);
        EXPECT_EQ(n.style.font_size, 16.0f);
        EXPECT_EQ(n.style.stroke_width, 2.0f);
        EXPECT_EQ(app.selection, std::vector<Id>{n.id});
        EXPECT_EQ(app.text_edit.target, EditTarget::Node);
        EXPECT_TRUE(app.text_edit.select_all);
        // The edit keeps its own step here: undo restores the text, then empties.
        EXPECT_EQ(app.undo.size(), 2u);
    }
}

// Start is 1, the step 2 and their connector 3. Three new steps must form the chain 1, 4, 6, 8, 2
// without leaving a direct connector from 1 to 2 beside it.
TEST(AddElements, FlowStepsAreSplicedInFrontOfTheOldSuccessor) {
    Doc doc;
    doc.kind = DiagramKind::Flow;
    doc.auto_layout = false;
    const Id start = node(doc, 0, 0, "Start", Shape::Terminator, 140, 52);
    // The new steps are expected to take over this font size, while their shape and fill do not
    // follow the anchor's: they are rectangles in the theme's level 2 colour.
    doc.nodes[0].style.font_size = 17.0f;
    const Id step = node(doc, 0, 200, "Step");
    const Id old = edge(doc, start, step);
    AppState app = app_with(doc, {start});
    add_elements(app, false, 3);

    // Ids 4, 6, 8 for the steps, 5, 7, 9 for their connectors.
    EXPECT_EQ(pairs(app.doc), (std::vector<P>{{8, step}, {start, 4}, {4, 6}, {6, 8}}));
    // The old connector is moved, not replaced: it keeps id 3 and its place at the front of the
    // list, and just its source changes from the start node to step 8.
    EXPECT_EQ(app.doc.edges[0].id, old);
    EXPECT_EQ(app.selection, (std::vector<Id>{4, 6, 8}));
    // The new nodes stand directly behind the anchor in document order instead of at the end.
    EXPECT_EQ(node_ids(app.doc.nodes), (std::vector<Id>{start, 4, 6, 8, step}));
    const Node& first = node_of(app.doc, 4);
    EXPECT_EQ(first.shape, Shape::Rect);
    EXPECT_EQ(first.w, 140.0f);
    EXPECT_EQ(first.h, 64.0f);
    EXPECT_EQ(first.style.fill, THEMES[0].levels[2]);
    EXPECT_EQ(first.style.font_size, 17.0f);
    EXPECT_EQ(node_of(app.doc, 8).style, first.style);
    EXPECT_EQ(node_of(app.doc, 8).shape, Shape::Rect);
    EXPECT_EQ(app.undo.size(), 1u);
    EXPECT_FALSE(app.text_edit.running());  // several new elements: no edit
}

// The nodes are 1 to 3 and the connectors 4 and 5, so the inserted step is 6. It takes over one
// outgoing branch: the old connector then starts at the step and loses its label, and a new
// connector from the decision to the step carries the yes label of the current language.
TEST(AddElements, EnterOnADecisionTakesOverItsYesBranchByLanguage) {
    Doc doc;
    doc.kind = DiagramKind::Flow;
    doc.auto_layout = false;
    const Id d = node(doc, 0, 0, "?", Shape::Diamond);
    const Id yes = node(doc, -200, 200);
    const Id no = node(doc, 200, 200);
    // The no branch comes first on purpose: picking the branch by its label and picking the first
    // one then give different results.
    edge(doc, d, no, "Nein");
    edge(doc, d, yes, "Ja");
    {
        const app_test::LangScope de(0);
        AppState app = app_with(doc, {d});
        add_elements(app, false, 1);
        EXPECT_EQ(pairs(app.doc), (std::vector<P>{{d, no}, {6, yes}, {d, 6}}));
        EXPECT_EQ(app.doc.edges[0].label, "Nein");
        EXPECT_EQ(app.doc.edges[1].label, "");
        EXPECT_EQ(app.doc.edges[2].label, "Ja");
        EXPECT_EQ(app.text_edit.id, 6u);
    }
    {
        const app_test::LangScope en(1);
        AppState app = app_with(doc, {d});
        add_elements(app, false, 1);
        // "Ja" means nothing in English: the first outgoing connector moves.
        EXPECT_EQ(pairs(app.doc), (std::vector<P>{{6, no}, {d, yes}, {d, 6}}));
        EXPECT_EQ(app.doc.edges[0].label, "");
        EXPECT_EQ(app.doc.edges[2].label, "Yes");
    }
    {
        // The scopes above have restored the language by now. None is needed here, as a branch
        // added with Tab gets no label.
        AppState app = app_with(doc, {d});
        add_elements(app, true, 1);  // Tab: a new branch, nothing moves
        EXPECT_EQ(pairs(app.doc), (std::vector<P>{{d, no}, {d, yes}, {d, 6}}));
        EXPECT_EQ(app.doc.edges[2].label, "");
    }
}

// The first call makes node 2 and connector 3, the second nodes 4 and 6. Later children must match
// node 2, the first child, and not the elliptical root.
TEST(AddElements, SeveralOrgChildrenHangFromTheAnchorAndCopyTheFirstLook) {
    Doc doc;
    doc.kind = DiagramKind::Org;
    doc.auto_layout = false;
    const Id root = node(doc, 0, 0, "Boss", Shape::Ellipse, 180, 70);
    AppState app = app_with(doc, {root});
    add_elements(app, true, 0);  // 0 counts as 1
    EXPECT_EQ(app.doc.nodes.size(), 2u);
    // The first call left its new child selected. Without going back to the root, the next two
    // would become grandchildren.
    app.selection = {root};
    add_elements(app, true, 2);
    ASSERT_EQ(app.doc.nodes.size(), 4u);
    for (const auto& [from, to] : pairs(app.doc)) EXPECT_EQ(from, root);
    const Node& first = node_of(app.doc, 2);
    EXPECT_EQ(first.shape, Shape::Rounded);  // an ellipse's child is rounded
    EXPECT_EQ(first.w, 180.0f);
    EXPECT_EQ(first.style.fill, THEMES[0].levels[1]);
    for (Id id : app.selection) {
        EXPECT_EQ(node_of(app.doc, id).style, first.style);
        EXPECT_EQ(node_of(app.doc, id).shape, first.shape);
    }
    // One step for each call, however many elements it adds: three children, two steps.
    EXPECT_EQ(app.undo.size(), 2u);
}

// The new connector goes between the two old ones rather than to the end, because the order of
// connectors decides the order of siblings, as sibling_index below shows. Appending it would put
// the newcomer behind b.
TEST(AddElements, SameLevelInATreeConnectsToTheParentRightAfterTheAnchor) {
    Doc doc;
    doc.kind = DiagramKind::Org;
    doc.auto_layout = false;
    const Id root = node(doc, 0, 0);
    const Id a = node(doc, 0, 100);
    const Id b = node(doc, 200, 100);
    edge(doc, root, a);
    edge(doc, root, b);
    AppState app = app_with(doc, {a});
    add_elements(app, false, 1);
    EXPECT_EQ(pairs(app.doc), (std::vector<P>{{root, a}, {root, 6}, {root, b}}));
    EXPECT_EQ(node_ids(app.doc.nodes), (std::vector<Id>{root, a, 6, b}));
}

// The anchor has an incoming connector, but its source 77 does not exist. Free and block diagrams
// then add no connector at all, while the tree kinds hang the new element from the anchor itself.
// In no case may a second connector start at 77.
TEST(AddElements, AConnectorFromAMissingNodeIsNoParentForANewSibling) {
    struct Case {
        DiagramKind kind;
        std::vector<P> expected;  // node 1 is the anchor, 5 the new sibling
    };
    const std::vector<Case> cases = {
        {DiagramKind::Free, {{77, 1}}},
        {DiagramKind::Block, {{77, 1}}},
        {DiagramKind::Org, {{77, 1}, {1, 5}}},
        {DiagramKind::Mind, {{77, 1}, {1, 5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        Doc doc;
        doc.kind = c.kind;
        doc.auto_layout = false;
        const Id a = node(doc, 0, 100);
        node(doc, 400, 400);
        edge(doc, 77, a);
        ASSERT_EQ(doc.next_id, 4u);
        // Ids 1 to 3 are taken by the two nodes and the connector. Skipping 4 gives the new
        // element id 5, the number used in the table.
        doc.next_id = 5;
        AppState app = app_with(doc, {a});
        add_elements(app, false, 1);
        EXPECT_EQ(pairs(app.doc), c.expected);
    }
}

TEST(AddElements, TimelineAddsAMilestoneAfterTheOneOfTheLabel) {
    const app_test::LangScope en(1);
    Doc doc;
    doc.kind = DiagramKind::Timeline;
    const Id axis = node(doc, 0, 0, "", Shape::Rect, 1000, 10, Role::Axis);
    EdgeStyle style;
    const Id dot_a = add_milestone(doc, 100, "A", style);
    const Id dot_b = add_milestone(doc, 300, "B", style);
    // add_milestone takes its ids in the order dot, label, connector: 2, 3, 4 for A and 5, 6, 7
    // for B. A label's id is therefore its dot's plus one, and the next dot is 8.
    const Id label_a = dot_a + 1;
    AppState app = app_with(doc, {label_a});
    add_elements(app, false, 1);

    // Dot 8, its label 9.
    ASSERT_EQ(app.selection, std::vector<Id>{9});
    EXPECT_EQ(node_of(app.doc, 9).text, "New milestone");
    EXPECT_EQ(app.text_edit.id, 9u);
    EXPECT_TRUE(app.text_edit.select_all);
    // Compares centres, and just their order: the new dot has to lie between its neighbours,
    // wherever exactly the command places it.
    auto cx = [&](Id id) { return node_of(app.doc, id).x + node_of(app.doc, id).w / 2; };
    EXPECT_LT(cx(dot_a), cx(8));
    EXPECT_LT(cx(8), cx(dot_b));
    EXPECT_EQ(app.undo.size(), 1u);

    // On the axis nothing is inserted, yet the step is recorded.
    AppState on_axis = app_with(doc, {axis});
    add_elements(on_axis, false, 1);
    EXPECT_EQ(on_axis.doc.nodes.size(), doc.nodes.size());
    // The axis does not stay selected either, although the document gained nothing.
    EXPECT_TRUE(on_axis.selection.empty());
    EXPECT_EQ(on_axis.undo.size(), 1u);
}

// Without a branch to copy, the first one gets fixed measures and the theme's level 1 style, with
// a curved connector of width 2. Once a branch exists, its shape and size are copied instead.
TEST(AddElements, MindBranchesStartRoundedThenCopyTheLastBranch) {
    Doc doc;
    doc.kind = DiagramKind::Mind;
    const Id root = node(doc, 0, 0, "Topic", Shape::Ellipse, 200, 90);
    AppState app = app_with(doc, {root});
    add_elements(app, true, 1);
    const Node& first = node_of(app.doc, 2);
    EXPECT_EQ(first.shape, Shape::Rounded);
    EXPECT_EQ(first.w, 130.0f);
    EXPECT_EQ(first.h, 44.0f);
    EXPECT_EQ(first.style, theme_style(0, 1, true, 0));
    EXPECT_EQ(app.doc.edges[0].style.routing, Routing::Curved);
    EXPECT_EQ(app.doc.edges[0].style.width, 2.0f);

    // The first command worked on its own copy, so this document still holds nothing but the root.
    Doc branched = doc;
    // A shape and size that the fixed first branch does not have, so a match below can come only
    // from copying.
    const Id branch = node(branched, 300, 0, "b", Shape::Hexagon, 99, 33);
    edge(branched, root, branch);
    AppState more = app_with(branched, {root});
    add_elements(more, true, 1);
    const Node& copy = node_of(more.doc, more.selection.at(0));
    EXPECT_EQ(copy.shape, Shape::Hexagon);
    EXPECT_EQ(copy.w, 99.0f);
    EXPECT_EQ(more.doc.edges[1].style.width, 1.8f);  // a copied style, thinner in a mind map
}

TEST(AddElements, FreeSameLevelSearchesAFreeSpotToTheRight) {
    struct Case {
        const char* what;
        float blocker_x, blocker_w;
        float expected_x;
    };
    // The anchor is 100 wide, so the first spot tried is 130, which leaves a gap of 30. The
    // blocker at 140 to 240 pushes the element to 270, seven steps of 20 further on and again 30
    // clear of it; 250 would leave just 10. A blocker too wide to pass ends the search after 60
    // steps, at 1330, and the element is placed there even though it overlaps.
    for (const Case& c : {Case{"free", 5000, 10, 130}, Case{"taken", 140, 100, 270},
                          Case{"never free", 120, 5000, 130 + 60 * 20}}) {
        SCOPED_TRACE(c.what);
        Doc doc;
        const Id a = node(doc, 0, 0);
        node(doc, c.blocker_x, 0, "blocker", Shape::Rect, c.blocker_w, 50);
        AppState app = app_with(doc, {a});
        add_elements(app, false, 1);
        const Node& n = node_of(app.doc, app.selection.at(0));
        EXPECT_EQ(n.x, c.expected_x);
        EXPECT_EQ(n.y, 0.0f);
        EXPECT_TRUE(app.doc.edges.empty());  // no parent: no connector
    }
    // Each further Enter goes 30 right of the one before.
    Doc doc;
    const Id a = node(doc, 0, 0);
    AppState app = app_with(doc, {a});
    // The second element is placed from the first one and not from the anchor: 130 plus a width of
    // 100 plus 30 is 260.
    add_elements(app, false, 2);
    EXPECT_EQ(node_of(app.doc, 2).x, 130.0f);
    EXPECT_EQ(node_of(app.doc, 3).x, 260.0f);
}

// Enter both inserts an element and opens its text edit. If the edit pushed a step of its own,
// even one merged away later, a second old step would fall out and 1002 would be in front.
TEST(AddElements, AtTheUndoLimitOneEnterCostsOneStep) {
    Doc doc;
    const Id a = node(doc, 0, 0);
    AppState app = app_with(doc, {a});
    for (int i = 0; i < 200; ++i) {
        Doc marker;
        // The id serves as a tag that tells the 200 filler steps apart, from 1000 for the oldest
        // to 1199 for the newest.
        marker.next_id = 1000 + static_cast<Id>(i);
        push_undo(app, marker);
    }
    add_elements(app, false, 1);
    ASSERT_EQ(app.undo.size(), UNDO_LIMIT);
    EXPECT_EQ(app.undo.front().doc.next_id, 1001u);  // only the oldest went
    EXPECT_TRUE(doc_eq(app.undo.back().doc, doc));
    EXPECT_TRUE(app.text_edit.running());
}

// A single undo has to take back the typed text and the element together. This differs from the
// first element of an empty document, where the edit keeps a step of its own.
TEST(AddElements, TypedTextAndInsertionAreOneUndoStep) {
    Doc doc;
    const Id a = node(doc, 0, 0);
    AppState app = app_with(doc, {a});
    add_elements(app, false, 1);
    set_element_text(app, EditTarget::Node, app.selection.at(0), "typed");
    finish_text_edit(app);
    EXPECT_EQ(app.undo.size(), 1u);
    // The flag true means undo.
    undo_redo(app, true);
    EXPECT_TRUE(doc_eq(app.doc, doc));
}

// The index is that of the ancestor directly below the root, not the node's own. Node 4 is the
// only child of 3, yet gets 1 because 3 is the second branch of 1. Nodes 5 and 6 point at each
// other and have no root, so the walk upwards must stop by itself and yield 0.
TEST(AddElements, SiblingIndexIsThePositionOfTheMainBranch) {
    Doc doc;
    edge(doc, 1, 2);  // ids of connectors do not matter here
    edge(doc, 1, 3);
    edge(doc, 3, 4);
    edge(doc, 5, 6);
    edge(doc, 6, 5);
    EXPECT_EQ(sibling_index(doc.edges, 1), 0u);  // a root
    EXPECT_EQ(sibling_index(doc.edges, 2), 0u);
    EXPECT_EQ(sibling_index(doc.edges, 3), 1u);
    EXPECT_EQ(sibling_index(doc.edges, 4), 1u);
    EXPECT_EQ(sibling_index(doc.edges, 5), 0u);  // a cycle
}

}  // namespace
}  // namespace corv
