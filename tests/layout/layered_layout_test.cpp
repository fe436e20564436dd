/*
 * Checks layout_layered on graphs small enough to work out by hand. Edges assign nodes to layers
 * along the direction, with cycles cut first; from the second layer on, nodes are sorted by the
 * mean centre of their predecessors and pushed apart where they would crowd. At gap 1 there are 52
 * between layers and 44 between neighbours, so layers 64 deep start 116 apart. The function is
 * called directly, without the anchoring and rounding of layout_doc, so results lie around the
 * origin and may be fractions.
 */
#include "layout/layered_layout.h"

#include <gtest/gtest.h>

#include <vector>

#include "layout_test_support.h"

namespace corv {
namespace {

using layout_test::DocBuilder;

// The id goes into the message because a failure is reported at these lines, not at the caller's.
void expect_at(const Node& n, float x, float y) {
    EXPECT_EQ(n.x, x) << "node " << n.id;
    EXPECT_EQ(n.y, y) << "node " << n.id;
}

TEST(LayeredLayout, NodesWithoutEdgesShareLayerZeroCentredOnOrigin) {
    for (const float gap : {1.0f, 0.5f}) {
        DocBuilder b;
        b.doc.gap = gap;
        const Id a = b.node_sized(140, 64), c = b.node_sized(100, 64), d = b.node_sized(80, 40);
        layout_layered(b.doc, Dir::Down);
        // The document's gap scales the space between neighbours. The widths add up to 320, so at
        // gap 1 the row is 408 wide and starts at -204; at 0.5 it is 364 wide and starts at -182.
        const float s = 44.0f * gap;
        const float total = 320.0f + 2.0f * s;
        expect_at(b.at(a), -total / 2.0f, 0.0f);
        expect_at(b.at(c), -total / 2.0f + 140.0f + s, 0.0f);
        expect_at(b.at(d), -total / 2.0f + 240.0f + 2.0f * s, 12.0f);  // centred on the 64-deep layer
    }
}

TEST(LayeredLayout, ChainRunsAlongTheDirection) {
    DocBuilder down;
    const Id a = down.node_sized(140, 64), b = down.node_sized(140, 64), c = down.node_sized(140, 64);
    down.edge(a, b);
    down.edge(b, c);
    Doc right = down.doc;

    layout_layered(down.doc, Dir::Down);
    expect_at(down.at(a), -70, 0);
    expect_at(down.at(b), -70, 116);
    expect_at(down.at(c), -70, 232);

    layout_layered(right, Dir::Right);
    // Towards the right the width counts as depth, 140 + 52 = 192 per layer, and the height is
    // centred on 0.
    expect_at(right.nodes[0], 0, -32);
    expect_at(right.nodes[1], 192, -32);
    expect_at(right.nodes[2], 384, -32);
}

TEST(LayeredLayout, TwoCycleIsBrokenAtTheEdgeBackToTheLowerIndex) {
    DocBuilder b;
    const Id a = b.node_sized(140, 64), c = b.node_sized(140, 64);
    b.edge(c, a);  // edge order must not matter: the search starts at the lower index
    b.edge(a, c);
    // Starting at a, the search reaches c and finds the edge back to a; cutting that one keeps a
    // in layer 0.
    layout_layered(b.doc, Dir::Down);
    expect_at(b.at(a), -70, 0);
    expect_at(b.at(c), -70, 116);
}

TEST(LayeredLayout, GraphMadeOnlyOfCycles) {
    DocBuilder b;
    const Id a = b.node_sized(140, 64), c = b.node_sized(140, 64), d = b.node_sized(140, 64);
    const Id e = b.node_sized(140, 64), f = b.node_sized(140, 64);
    b.edge(a, c);
    b.edge(c, d);
    b.edge(d, a);
    b.edge(e, f);
    b.edge(f, e);
    b.edge(f, e);  // a parallel back edge goes with its twin
    layout_layered(b.doc, Dir::Down);
    // Layer 0: a and e; layer 1: c and f; layer 2: d.
    expect_at(b.at(a), -162, 0);
    // Two nodes of 140 with 44 between them span 324, so they start at -162 and 22. The nodes in
    // later layers have one predecessor each and take over its centre, -92 or 92.
    expect_at(b.at(e), 22, 0);
    expect_at(b.at(c), -162, 116);
    expect_at(b.at(f), 22, 116);
    expect_at(b.at(d), -162, 232);
}

TEST(LayeredLayout, KeyIsTheMeanOfThePredecessorsCountingParallelEdges) {
    DocBuilder b;
    const Id p = b.node_sized(156, 64), q = b.node_sized(156, 64);  // centres -100 and 100
    const Id r = b.node_sized(140, 64), t = b.node_sized(140, 64);
    b.edge(p, r);
    b.edge(q, r);
    b.edge(q, t);
    b.edge(q, t);
    b.edge(p, t);
    layout_layered(b.doc, Dir::Down);
    expect_at(b.at(p), -178, 0);
    expect_at(b.at(q), 22, 0);
    // The mean of -100 and 100 is 0, so r is centred there.
    EXPECT_EQ(b.at(r).x, 0.0f - 70.0f);
    // t: (-100 + 100 + 100) / 3, pushed right of r by 70 + 44 + 70.
    EXPECT_EQ(b.at(t).x, 184.0f - 70.0f);
    // Here r2 is alone in its layer, so its key shows without any push: (-100 + 100 + 100) / 3.
    // Counting the parallel edge once would give 0.
    DocBuilder mean;
    const Id p2 = mean.node_sized(156, 64), q2 = mean.node_sized(156, 64), r2 = mean.node_sized(140, 64);
    mean.edge(p2, r2);
    mean.edge(q2, r2);
    mean.edge(q2, r2);
    layout_layered(mean.doc, Dir::Down);
    EXPECT_EQ(mean.at(r2).x, 100.0f / 3.0f - 70.0f);
}

TEST(LayeredLayout, LaterLayerIsSortedByKeyThenPushedApart) {
    DocBuilder b;
    const Id p = b.node_sized(156, 64), q = b.node_sized(156, 64);
    const Id r = b.node_sized(140, 40), t = b.node_sized(100, 90);
    b.edge(p, t);
    b.edge(q, r);
    b.edge(q, t);
    // r leaves the queue before t, but t's key (0) is below r's (100).
    layout_layered(b.doc, Dir::Down);
    expect_at(b.at(t), -50, 116);  // layer 1 is 90 deep: centre 116 + 45
    // Behind t there is room from 0 + 50 + 44 + 70 = 164 on, which beats r's own key of 100, so r
    // starts at 94. Across the layer its centre is 161, and half its height is 20.
    expect_at(b.at(r), std::max(100.0f, 0.0f + 50.0f + 44.0f + 70.0f) - 70.0f, 141);
}

TEST(LayeredLayout, EqualKeysKeepQueueOrder) {
    DocBuilder b;
    const Id p = b.node_sized(140, 64);
    const Id r = b.node_sized(100, 64), t = b.node_sized(60, 64);
    b.edge(p, r);
    b.edge(p, t);
    layout_layered(b.doc, Dir::Down);
    expect_at(b.at(r), -50, 116);
    // Both keys are 0, p's centre. As r comes first it keeps that centre, and t is pushed to 50 +
    // 44 + 30 = 124; a sort that is not stable could swap the two.
    expect_at(b.at(t), 124 - 30, 116);
}

TEST(LayeredLayout, IgnoresSelfLoopsAxisMilestoneAndMissingEnds) {
    DocBuilder b;
    const Id a = b.node_sized(140, 64);
    const Id axis = b.node_at(7.5f, 9.25f, 500, 8, Role::Axis);
    const Id mile = b.node_at(-3.0f, 4.0f, 16, 16, Role::Milestone);
    const Id c = b.node_sized(140, 64);
    // None of these five edges may count. If the one from mile or from 999 did, c would move down
    // to layer 1 instead of sharing layer 0 with a.
    b.edge(a, a);
    b.edge(a, axis);
    b.edge(mile, c);
    b.edge(a, 999);
    b.edge(999, c);
    layout_layered(b.doc, Dir::Down);
    expect_at(b.at(a), -162, 0);
    expect_at(b.at(c), 22, 0);
    expect_at(b.at(axis), 7.5f, 9.25f);
    expect_at(b.at(mile), -3.0f, 4.0f);
}

TEST(LayeredLayout, WithoutNormalNodesNothingChanges) {
    DocBuilder b;
    b.node_at(1.5f, 2.5f, 500, 8, Role::Axis);
    const Doc before = b.doc;
    layout_layered(b.doc, Dir::Down);
    EXPECT_EQ(b.doc, before);
}

TEST(LayeredLayout, SkippingEdgeLeavesIntermediateLayersAlone) {
    DocBuilder b;
    const Id a = b.node_sized(140, 64), c = b.node_sized(140, 64), d = b.node_sized(140, 64), e = b.node_sized(140, 64);
    const Id side = b.node_sized(140, 64);
    b.edge(a, c);
    b.edge(c, d);
    b.edge(d, e);
    // This edge jumps from layer 0 to layer 3, because e's layer follows the longest path to it.
    // It takes up no room in between, so c and d stay centred on 0, yet a still counts in e's
    // mean: (-92 + 0) / 2 = -46.
    b.edge(a, e);
    b.edge(side, c);
    layout_layered(b.doc, Dir::Down);
    // c's key is the mean of a (-92) and side (92): 0; d follows c; e averages a and d.
    expect_at(b.at(c), -70, 116);
    expect_at(b.at(d), -70, 232);
    expect_at(b.at(e), (-92.0f + 0.0f) / 2.0f - 70.0f, 348);
}

TEST(LayeredLayout, LongChainNeedsNoDeepRecursion) {
    DocBuilder b;
    constexpr int N = 100000;
    for (int i = 0; i < N; ++i) b.node_sized(140, 64);
    for (Id i = 1; i < N; ++i) b.edge(i, i + 1);
    b.edge(N, 1);  // and one cycle through all of it
    layout_layered(b.doc, Dir::Down);
    expect_at(b.doc.nodes[0], -70, 0);
    // The result, 116 * 99999 = 11599884, is below 2^24, up to which a float holds whole numbers
    // exactly, so an exact comparison works even at this depth.
    expect_at(b.doc.nodes.back(), -70, 116.0f * (N - 1));
}

}  // namespace
}  // namespace corv
