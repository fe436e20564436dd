/*
 * Aligns, distributes and resizes selected nodes, first directly on a document, then through the
 * app state with its undo list, and last by clicking the panel's buttons. The tools work from the
 * union box of the selected nodes that exist, and the order of the ids matters: it settles ties
 * and names the node whose size is copied. Most expected positions come from one prepared document
 * of three nodes. An undo step is recorded only when a run changes something.
 */
#include "app/ui/panels/align_tools.h"

#include <gtest/gtest.h>

#include <array>

#include "app/undo.h"
#include "model/doc_ops.h"
#include "panel_harness.h"
#include "tests/app/app_test_support.h"
#include "tests/app/command_test_support.h"

namespace corv {
namespace {

using app_test::LangScope;
using command_test::node;

struct Box {
    float x, y, w, h;
    // Compares floats exactly, which works because the positions expected here are whole numbers.
    bool operator==(const Box&) const = default;
};
// Lets a failed comparison print both boxes in readable form instead of as raw bytes.
std::ostream& operator<<(std::ostream& os, const Box& b) {
    return os << "(" << b.x << ", " << b.y << ", " << b.w << " x " << b.h << ")";
}

// The id must exist in the document, as the lookup result is dereferenced directly.
Box box_of(const Doc& doc, Id id) {
    const Node& n = *find_node(doc, id);
    return {n.x, n.y, n.w, n.h};
}

// Three nodes: union box (0, 0) – (300, 200).
struct Prepared {
    Doc doc;
    std::array<Id, 3> ids{};
    Prepared() {
        ids[0] = node(doc, 0, 20, "a", Shape::Rect, 100, 40);     // centre (50, 40)
        ids[1] = node(doc, 200, 0, "b", Shape::Rect, 100, 100);   // centre (250, 50)
        ids[2] = node(doc, 120, 150, "c", Shape::Rect, 40, 50);   // centre (140, 175)
    }
};

TEST(ApplyAlignTool, EachToolOnAPreparedDocument) {
    struct Case {
        AlignTool tool;
        std::array<Box, 3> expected;
    };
    // The union is centred on (150, 100), so Centre puts the 40 wide node at 150 - 20 = 130 and
    // Middle puts the 50 high one at 100 - 25 = 75. Distributing starts at the union's edge:
    // vertically the first node moves from 20 to 0 and the next starts at 0 + 40 + 5 = 45.
    // SameSize keeps centres, so the second node gets x = 250 - 50 = 200 and y = 50 - 20 = 30.
    const Case cases[] = {
        {AlignTool::Left, {{{0, 20, 100, 40}, {0, 0, 100, 100}, {0, 150, 40, 50}}}},
        {AlignTool::Centre, {{{100, 20, 100, 40}, {100, 0, 100, 100}, {130, 150, 40, 50}}}},
        {AlignTool::Right, {{{200, 20, 100, 40}, {200, 0, 100, 100}, {260, 150, 40, 50}}}},
        {AlignTool::Top, {{{0, 0, 100, 40}, {200, 0, 100, 100}, {120, 0, 40, 50}}}},
        {AlignTool::Middle, {{{0, 80, 100, 40}, {200, 50, 100, 100}, {120, 75, 40, 50}}}},
        {AlignTool::Bottom, {{{0, 160, 100, 40}, {200, 100, 100, 100}, {120, 150, 40, 50}}}},
        // Sorted by centre x: a, c, b; gap (300 - 240) / 2 = 30.
        {AlignTool::DistributeHorizontally, {{{0, 20, 100, 40}, {200, 0, 100, 100}, {130, 150, 40, 50}}}},
        // Sorted by centre y: a, b, c; gap (200 - 190) / 2 = 5.
        {AlignTool::DistributeVertically, {{{0, 0, 100, 40}, {200, 45, 100, 100}, {120, 150, 40, 50}}}},
        // The first node's size around each centre.
        {AlignTool::SameSize, {{{0, 20, 100, 40}, {200, 30, 100, 40}, {90, 155, 100, 40}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.tool));
        // A fresh document for each tool, since the tool edits it in place.
        Prepared p;
        apply_align_tool(p.doc, p.ids, c.tool);
        for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(box_of(p.doc, p.ids[i]), c.expected[i]) << i;
    }
}

TEST(ApplyAlignTool, DistributingSortsByCentreAndKeepsSelectionOrderForTies) {
    Doc doc;
    const Id a = node(doc, 0, 0, "a", Shape::Rect, 40, 10);
    const Id b = node(doc, 100, 0, "b", Shape::Rect, 20, 10);
    const Id c = node(doc, 60, 0, "c", Shape::Rect, 40, 10);
    const std::array<Id, 3> ids = {a, b, c};
    // Centres are a 20, c 80 and b 110, so c goes before b although b was selected earlier. The
    // union is 120 wide and the nodes take 100, which leaves gaps of 20 / 2 = 10: a at 0, c at 0 +
    // 40 + 10 = 50, b at 50 + 40 + 10 = 100.
    apply_align_tool(doc, ids, AlignTool::DistributeHorizontally);
    EXPECT_EQ(find_node(doc, a)->x, 0.0f);
    EXPECT_EQ(find_node(doc, c)->x, 50.0f);
    EXPECT_EQ(find_node(doc, b)->x, 100.0f);

    // Equal centres: selection order. The wide one spans the union, so both start at its left edge.
    Doc ties;
    const Id wide = node(ties, 0, 0, "w", Shape::Rect, 100, 10);
    const Id narrow = node(ties, 40, 0, "n", Shape::Rect, 20, 10);
    const std::array<Id, 2> order = {narrow, wide};
    apply_align_tool(ties, order, AlignTool::DistributeHorizontally);
    // This shows which one came first: with the wide one in front, the narrow one would start at 0
    // + 100 - 20 = 80.
    EXPECT_EQ(find_node(ties, narrow)->x, 0.0f);
    // gap (100 - 120) / 1 = -20: the wide one starts at 0 + 20 - 20.
    EXPECT_EQ(find_node(ties, wide)->x, 0.0f);
}

TEST(ApplyAlignTool, FewerThanTwoNamedNodesChangeNothing) {
    Prepared p;
    const Doc before = p.doc;
    // Id 999 names no node, so just one node is left to work on.
    const std::array<Id, 2> one_missing = {p.ids[1], 999};
    for (AlignTool tool : {AlignTool::Left, AlignTool::DistributeVertically, AlignTool::SameSize}) {
        apply_align_tool(p.doc, one_missing, tool);
        EXPECT_TRUE(doc_eq(p.doc, before));
    }
    // A missing id among others is skipped.
    const std::array<Id, 3> with_missing = {p.ids[0], 999, p.ids[1]};
    apply_align_tool(p.doc, with_missing, AlignTool::Top);
    EXPECT_EQ(box_of(p.doc, p.ids[0]).y, 0.0f);
    // The third node was not among the ids and stays where it was.
    EXPECT_EQ(box_of(p.doc, p.ids[2]).y, 150.0f);
}

TEST(RunAlignTool, OneStepThatUndoesEveryNodeAndNoneWhenAlreadyAligned) {
    AppState app;
    Prepared p;
    app.doc = p.doc;
    app.selection = {p.ids.begin(), p.ids.end()};
    run_align_tool(app, AlignTool::SameSize);
    EXPECT_EQ(app.undo.size(), 1u);
    undo_redo(app, true);
    EXPECT_TRUE(doc_eq(app.doc, p.doc));

    // The undo above emptied the list. The first run records a step; the second finds the nodes
    // aligned and adds none.
    run_align_tool(app, AlignTool::Left);
    run_align_tool(app, AlignTool::Left);
    EXPECT_EQ(app.undo.size(), 1u);
}

class AlignButtons : public panel_test::PanelHarness {
protected:
    LangScope english{1};
};

TEST_F(AlignButtons, AClickRunsItsToolAndTheSelectionStays) {
    Prepared p;
    app.doc = p.doc;
    app.selection = {p.ids.begin(), p.ids.end()};
    frame();
    click("\u2913");  // bottom
    EXPECT_EQ(box_of(app.doc, p.ids[0]).y, 160.0f);
    EXPECT_EQ(box_of(app.doc, p.ids[2]).y, 150.0f);
    EXPECT_EQ(app.undo.size(), 1u);
    EXPECT_EQ(app.selection.size(), 3u);
    // Works without selecting again, because the first click left the selection alone.
    click("\u21E5");  // right
    EXPECT_EQ(box_of(app.doc, p.ids[2]).x, 260.0f);
    EXPECT_EQ(app.undo.size(), 2u);
}

}  // namespace
}  // namespace corv
