/*
 * Runs layout_doc on small documents and checks the step around the individual layouts: which node
 * is the anchor, how the drawing is shifted back to it and how positions are rounded. A layout
 * first places nodes around the origin; the shift then returns the anchor's centre to where it
 * was, and rounding comes last. Expected values are therefore the layout's own coordinates plus
 * the shift, compared as exact floats. The layout works in place, so tests that need the old state
 * copy the document first.
 */
#include "layout/auto_layout.h"

#include <gtest/gtest.h>

#include <cmath>

#include "layout_test_support.h"

namespace corv {
namespace {

using layout_test::DocBuilder;

// The connector names nodes that do not exist, so the call has to cope with edges while there is
// nothing to anchor on.
TEST(AutoLayout, EmptyDocumentIsUnchanged) {
    Doc doc;
    doc.kind = DiagramKind::Flow;
    Edge e;
    e.from = 1;
    e.to = 2;
    doc.edges.push_back(e);
    const Doc before = doc;
    layout_doc(doc);
    EXPECT_EQ(doc, before);
}

// The root's centre starts at (1070, 532) and is laid out at (0, 32), so everything moves by
// (1070, 500). The child sits 64 + 52 = 116 below the root's top, which makes 616.
TEST(AutoLayout, FirstRootKeepsItsCentreAndTheDrawingMovesWithIt) {
    DocBuilder b(DiagramKind::Flow);
    const Id a = b.node_at(1000, 500, 140, 64), c = b.node_at(0, 0, 140, 64);
    b.edge(a, c);
    layout_doc(b.doc);
    EXPECT_EQ(b.at(a).x, 1000.0f);
    EXPECT_EQ(b.at(a).y, 500.0f);
    EXPECT_EQ(b.at(c).x, 1000.0f);
    EXPECT_EQ(b.at(c).y, 616.0f);
}

// Looking the anchor up by id would find the milestone first. As the layout does not move it, the
// shift would be zero and the root would stay at -70.
TEST(AutoLayout, AnchorIsTheRootNodeEvenWhenAnEarlierNodeRepeatsItsId) {
    DocBuilder b(DiagramKind::Flow);
    const Id mile = b.node_at(300, 300, 16, 16, Role::Milestone);
    const Id root = b.node_at(1000, 500, 140, 64);
    const Id child = b.node_at(0, 0, 140, 64);
    // DocBuilder::at goes by position, so root still reaches the second node although that node's
    // id is now 1.
    b.at(root).id = b.at(mile).id;  // a file may repeat an id across roles
    b.edge(b.at(root).id, b.at(child).id);
    layout_doc(b.doc);
    EXPECT_EQ(b.doc.nodes[1].x, 1000.0f);
    EXPECT_EQ(b.doc.nodes[1].y, 500.0f);
    EXPECT_EQ(b.at(child).x, 1000.0f);
    EXPECT_EQ(b.at(child).y, 616.0f);
    // The milestone, which the layered layout leaves alone, moves with the drawing.
    EXPECT_EQ(b.doc.nodes[0].x, 300.0f + 1070.0f);
    EXPECT_EQ(b.doc.nodes[0].y, 300.0f + 500.0f);
}

TEST(AutoLayout, AnchorStepRoundsHalvesAwayFromZero) {
    // The root is laid out where it stands (centre (0, 32)), so the shift is
    // zero and the Axis nodes, which the layered layout leaves alone, show
    // the rounding alone.
    DocBuilder b(DiagramKind::Flow);
    b.node_at(-70, 0, 140, 64);
    const Id p = b.node_at(2.5f, -2.5f, 10, 10, Role::Axis);
    const Id q = b.node_at(0.5f, -0.5f, 10, 10, Role::Axis);
    const Id r = b.node_at(-1.5f, 3.5f, 10.5f, 10.25f, Role::Milestone);
    const Id s = b.node_at(1.4999999f, -0.4999999f, 10, 10, Role::Axis);
    layout_doc(b.doc);
    // Rounding halves to even would give 2 here, and floor(x + 0.5) would turn the -2.5 below into
    // -2.
    EXPECT_EQ(b.at(p).x, 3.0f);
    EXPECT_EQ(b.at(p).y, -3.0f);
    EXPECT_EQ(b.at(q).x, 1.0f);
    EXPECT_EQ(b.at(q).y, -1.0f);
    EXPECT_EQ(b.at(r).x, -2.0f);
    EXPECT_EQ(b.at(r).y, 4.0f);
    EXPECT_EQ(b.at(r).w, 10.5f);  // sizes are not rounded
    EXPECT_EQ(b.at(r).h, 10.25f);
    EXPECT_EQ(b.at(s).x, 1.0f);
    // EXPECT_EQ treats -0 and 0 as equal, so only the sign bit can tell them apart.
    EXPECT_TRUE(std::signbit(b.at(s).y));  // -0.4999999 rounds to -0
}

TEST(AutoLayout, ShiftIsAddedBeforeRounding) {
    DocBuilder b(DiagramKind::Flow);
    const Id a = b.node_at(10.25f, 0.75f, 140, 64);  // centre (80.25, 32.75)
    const Id c = b.node_at(0, 0, 141, 64);
    const Id axis = b.node_at(0.25f, 0.0f, 10, 10, Role::Axis);
    b.edge(a, c);
    layout_doc(b.doc);
    // Shift (80.25, 0.75): a lands on (10.25, 0.75) → (10, 1); c on (9.75, 116.75) → (10, 117).
    EXPECT_EQ(b.at(a).x, 10.0f);
    EXPECT_EQ(b.at(a).y, 1.0f);
    EXPECT_EQ(b.at(c).x, 10.0f);
    EXPECT_EQ(b.at(c).y, 117.0f);
    // Rounding position and shift separately would give 0 + 80 = 80.
    EXPECT_EQ(b.at(axis).x, 81.0f);  // 80.5 rounds up
    EXPECT_EQ(b.at(axis).y, 1.0f);
}

TEST(AutoLayout, GraphMadeOnlyOfCyclesHasNoAnchor) {
    DocBuilder b(DiagramKind::Flow);
    // The odd width puts the left edge at -70.5, so any rounding would show. Each of the two nodes
    // has an incoming edge, which leaves no root to serve as the anchor.
    const Id a = b.node_at(500, 500, 141, 64), c = b.node_at(0, 0, 141, 64);
    const Id d = b.node_at(7.25f, 3.5f, 20, 20, Role::Axis);
    b.edge(a, c);
    b.edge(c, a);
    layout_doc(b.doc);
    // Laid out around the origin, neither shifted back nor rounded.
    EXPECT_EQ(b.at(a).x, -70.5f);
    EXPECT_EQ(b.at(a).y, 0.0f);
    EXPECT_EQ(b.at(c).x, -70.5f);
    EXPECT_EQ(b.at(c).y, 116.0f);
    EXPECT_EQ(b.at(d).x, 7.25f);
    EXPECT_EQ(b.at(d).y, 3.5f);
}

TEST(AutoLayout, FreeAndBlockAreLaidOutLikeFlow) {
    for (const DiagramKind kind : {DiagramKind::Free, DiagramKind::Block}) {
        for (const Dir dir : {Dir::Down, Dir::Right}) {
            DocBuilder b(kind);
            b.doc.dir = dir;
            const Id a = b.node_at(3, 4, 140, 64), c = b.node_at(0, 0, 100, 50), d = b.node_at(0, 0, 80, 40);
            b.edge(a, c);
            b.edge(a, d);
            // Copied before either layout runs, so that both start from the same positions.
            Doc flow = b.doc;
            flow.kind = DiagramKind::Flow;
            layout_doc(b.doc);
            layout_doc(flow);
            EXPECT_EQ(b.doc.nodes, flow.nodes);
            // Equal results would also come from two layouts that did nothing; c having left x = 0
            // rules that out.
            EXPECT_NE(b.at(c).x, 0.0f);
        }
    }
}

TEST(AutoLayout, TimelineWithoutAxisFlowsRightWhateverTheDirection) {
    DocBuilder b(DiagramKind::Timeline);
    b.doc.dir = Dir::Down;
    const Id a = b.node_at(10, 20, 140, 64), c = b.node_at(0, 0, 140, 64);
    b.edge(a, c);
    layout_doc(b.doc);
    EXPECT_EQ(b.at(a).x, 10.0f);
    EXPECT_EQ(b.at(a).y, 20.0f);
    // The layers follow the width here: 140 for the node plus 52 between layers.
    EXPECT_EQ(b.at(c).x, 10.0f + 140.0f + 52.0f);
    EXPECT_EQ(b.at(c).y, 20.0f);
}

TEST(AutoLayout, TimelineAxisKeepsItsCentreAndGrowsEvenly) {
    DocBuilder b(DiagramKind::Timeline);
    // A root placed before the axis must not become the anchor.
    const Id root = b.node_at(0, 0, 140, 40);
    const Id axis = b.node_at(100, 200, 400, 8, Role::Axis);
    const Id m1 = b.node_at(120, 196, 16, 16, Role::Milestone);
    const Id m2 = b.node_at(300, 196, 16, 16, Role::Milestone);
    b.edge(m1, root);
    layout_doc(b.doc);
    // Width 140 + 114 · 1 = 254 (label 140 wide), centred on 300.
    EXPECT_EQ(b.at(axis).w, 254.0f);
    EXPECT_EQ(b.at(axis).x, 173.0f);
    EXPECT_EQ(b.at(axis).y, 200.0f);
    // Milestone centres begin half a label, 70, from the left end and follow 114 apart; the 8 is
    // half a milestone's width.
    EXPECT_EQ(b.at(m1).x, 173.0f + 70.0f - 8.0f);
    EXPECT_EQ(b.at(m2).x, 173.0f + 184.0f - 8.0f);
    EXPECT_EQ(b.at(root).x, 173.0f);
    EXPECT_EQ(b.at(root).y, 122.0f);

    // One more milestone widens the bar by one step, half on each side.
    const Id m3 = b.node_at(600, 196, 16, 16, Role::Milestone);
    // This run starts from the first one's result. The centre is still 173 + 127 = 300, so
    // repeated layouts do not drift: 300 - 368 / 2 = 116.
    layout_doc(b.doc);
    EXPECT_EQ(b.at(axis).w, 368.0f);
    EXPECT_EQ(b.at(axis).x, 116.0f);
    EXPECT_EQ(b.at(m3).x, 116.0f + 70.0f + 228.0f - 8.0f);
}

TEST(AutoLayout, OrgChartDispatchKeepsTheRootCentre) {
    DocBuilder b(DiagramKind::Org);
    const Id root = b.node_at(1000, 500, 140, 64), child = b.node_at(0, 0, 140, 64);
    b.edge(root, child);
    layout_doc(b.doc);
    EXPECT_EQ(b.at(root).x, 1000.0f);
    EXPECT_EQ(b.at(root).y, 500.0f);
    EXPECT_EQ(b.at(child).x, 1000.0f);
    // The org chart leaves 64 between levels, where the layered layout leaves 52.
    EXPECT_EQ(b.at(child).y, 500.0f + 64.0f + 64.0f);
}

TEST(AutoLayout, MindMapCentreStaysAndCoordinatesAreRounded) {
    DocBuilder b(DiagramKind::Mind);
    const Id centre = b.node_at(-90.25f, -20.5f, 180, 41);  // centre (-0.25, 0)
    const Id loose = b.node_at(2.5f, -2.5f, 10, 10, Role::Axis);
    layout_doc(b.doc);
    EXPECT_EQ(b.at(centre).x, -90.0f);
    EXPECT_EQ(b.at(centre).y, -21.0f);
    // A shift by the centre's -0.25 would make this 2.25 and round it to 2. The 3 shows that the
    // loose node is rounded but not shifted.
    EXPECT_EQ(b.at(loose).x, 3.0f);
    EXPECT_EQ(b.at(loose).y, -3.0f);
}

// A million deep: no walk may recurse per level.
TEST(AutoLayout, LongChainOfEveryKind) {
    constexpr int N = 1000000;
    for (const DiagramKind kind : {DiagramKind::Flow, DiagramKind::Org, DiagramKind::Mind}) {
        DocBuilder b(kind);
        for (int i = 0; i < N; ++i) b.node_at(0, 0, 140, 64);
        // Relies on DocBuilder numbering nodes from 1 in the order they are added.
        for (Id i = 1; i < N; ++i) b.edge(i, i + 1);
        layout_doc(b.doc);
        EXPECT_EQ(b.doc.nodes[0].x, 0.0f);
        EXPECT_EQ(b.doc.nodes[0].y, 0.0f);
        // Adding x and y lets one check serve whichever way a kind grows its chain.
        EXPECT_NE(b.doc.nodes.back().x + b.doc.nodes.back().y, 0.0f) << static_cast<int>(kind);
    }
}

}  // namespace
}  // namespace corv
