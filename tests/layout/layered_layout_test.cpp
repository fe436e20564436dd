#include "layout/layered_layout.h"

#include <gtest/gtest.h>

#include <vector>

namespace corv {
namespace {

// Nodes get ids 1, 2, …; connectors ids from 1000 on.
struct Builder {
    Doc doc;
    Id node(float w, float h, Role role = Role::Normal, float x = 0.0f, float y = 0.0f) {
        Node n;
        n.id = doc.nodes.size() + 1;
        n.x = x;
        n.y = y;
        n.w = w;
        n.h = h;
        n.role = role;
        doc.nodes.push_back(n);
        return n.id;
    }
    void edge(Id from, Id to) {
        Edge e;
        e.id = 1000 + doc.edges.size();
        e.from = from;
        e.to = to;
        doc.edges.push_back(e);
    }
    const Node& at(Id id) const { return doc.nodes[id - 1]; }
};

void expect_at(const Node& n, float x, float y) {
    EXPECT_EQ(n.x, x) << "node " << n.id;
    EXPECT_EQ(n.y, y) << "node " << n.id;
}

TEST(LayeredLayout, NodesWithoutEdgesShareLayerZeroCentredOnOrigin) {
    for (const float gap : {1.0f, 0.5f}) {
        Builder b;
        b.doc.gap = gap;
        const Id a = b.node(140, 64), c = b.node(100, 64), d = b.node(80, 40);
        layout_layered(b.doc, Dir::Down);
        const float s = 44.0f * gap;
        const float total = 320.0f + 2.0f * s;
        expect_at(b.at(a), -total / 2.0f, 0.0f);
        expect_at(b.at(c), -total / 2.0f + 140.0f + s, 0.0f);
        expect_at(b.at(d), -total / 2.0f + 240.0f + 2.0f * s, 12.0f);  // centred on the 64-deep layer
    }
}

TEST(LayeredLayout, ChainRunsAlongTheDirection) {
    Builder down;
    const Id a = down.node(140, 64), b = down.node(140, 64), c = down.node(140, 64);
    down.edge(a, b);
    down.edge(b, c);
    Doc right = down.doc;

    layout_layered(down.doc, Dir::Down);
    expect_at(down.at(a), -70, 0);
    expect_at(down.at(b), -70, 116);
    expect_at(down.at(c), -70, 232);

    layout_layered(right, Dir::Right);
    expect_at(right.nodes[0], 0, -32);
    expect_at(right.nodes[1], 192, -32);
    expect_at(right.nodes[2], 384, -32);
}

TEST(LayeredLayout, TwoCycleIsBrokenAtTheEdgeBackToTheLowerIndex) {
    Builder b;
    const Id a = b.node(140, 64), c = b.node(140, 64);
    b.edge(c, a);  // edge order must not matter: the search starts at the lower index
    b.edge(a, c);
    layout_layered(b.doc, Dir::Down);
    expect_at(b.at(a), -70, 0);
    expect_at(b.at(c), -70, 116);
}

TEST(LayeredLayout, GraphMadeOnlyOfCycles) {
    Builder b;
    const Id a = b.node(140, 64), c = b.node(140, 64), d = b.node(140, 64);
    const Id e = b.node(140, 64), f = b.node(140, 64);
    b.edge(a, c);
    b.edge(c, d);
    b.edge(d, a);
    b.edge(e, f);
    b.edge(f, e);
    b.edge(f, e);  // a parallel back edge goes with its twin
    layout_layered(b.doc, Dir::Down);
    // Layer 0: a and e; layer 1: c and f; layer 2: d.
    expect_at(b.at(a), -162, 0);
    expect_at(b.at(e), 22, 0);
    expect_at(b.at(c), -162, 116);
    expect_at(b.at(f), 22, 116);
    expect_at(b.at(d), -162, 232);
}

TEST(LayeredLayout, KeyIsTheMeanOfThePredecessorsCountingParallelEdges) {
    Builder b;
    const Id p = b.node(156, 64), q = b.node(156, 64);  // centres -100 and 100
    const Id r = b.node(140, 64), t = b.node(140, 64);
    b.edge(p, r);
    b.edge(q, r);
    b.edge(q, t);
    b.edge(q, t);
    b.edge(p, t);
    layout_layered(b.doc, Dir::Down);
    expect_at(b.at(p), -178, 0);
    expect_at(b.at(q), 22, 0);
    EXPECT_EQ(b.at(r).x, 0.0f - 70.0f);
    // t: (-100 + 100 + 100) / 3, pushed right of r by 70 + 44 + 70.
    EXPECT_EQ(b.at(t).x, 184.0f - 70.0f);
    Builder mean;
    const Id p2 = mean.node(156, 64), q2 = mean.node(156, 64), r2 = mean.node(140, 64);
    mean.edge(p2, r2);
    mean.edge(q2, r2);
    mean.edge(q2, r2);
    layout_layered(mean.doc, Dir::Down);
    EXPECT_EQ(mean.at(r2).x, 100.0f / 3.0f - 70.0f);
}

TEST(LayeredLayout, LaterLayerIsSortedByKeyThenPushedApart) {
    Builder b;
    const Id p = b.node(156, 64), q = b.node(156, 64);
    const Id r = b.node(140, 40), t = b.node(100, 90);
    b.edge(p, t);
    b.edge(q, r);
    b.edge(q, t);
    // r leaves the queue before t, but t's key (0) is below r's (100).
    layout_layered(b.doc, Dir::Down);
    expect_at(b.at(t), -50, 116);  // layer 1 is 90 deep: centre 116 + 45
    expect_at(b.at(r), std::max(100.0f, 0.0f + 50.0f + 44.0f + 70.0f) - 70.0f, 141);
}

TEST(LayeredLayout, EqualKeysKeepQueueOrder) {
    Builder b;
    const Id p = b.node(140, 64);
    const Id r = b.node(100, 64), t = b.node(60, 64);
    b.edge(p, r);
    b.edge(p, t);
    layout_layered(b.doc, Dir::Down);
    expect_at(b.at(r), -50, 116);
    expect_at(b.at(t), 124 - 30, 116);
}

TEST(LayeredLayout, IgnoresSelfLoopsAxisMilestoneAndMissingEnds) {
    Builder b;
    const Id a = b.node(140, 64);
    const Id axis = b.node(500, 8, Role::Axis, 7.5f, 9.25f);
    const Id mile = b.node(16, 16, Role::Milestone, -3.0f, 4.0f);
    const Id c = b.node(140, 64);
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
    Builder b;
    b.node(500, 8, Role::Axis, 1.5f, 2.5f);
    const Doc before = b.doc;
    layout_layered(b.doc, Dir::Down);
    EXPECT_EQ(b.doc, before);
}

TEST(LayeredLayout, SkippingEdgeLeavesIntermediateLayersAlone) {
    Builder b;
    const Id a = b.node(140, 64), c = b.node(140, 64), d = b.node(140, 64), e = b.node(140, 64);
    const Id side = b.node(140, 64);
    b.edge(a, c);
    b.edge(c, d);
    b.edge(d, e);
    b.edge(a, e);
    b.edge(side, c);
    layout_layered(b.doc, Dir::Down);
    // c's key is the mean of a (-92) and side (92): 0; d follows c; e averages a and d.
    expect_at(b.at(c), -70, 116);
    expect_at(b.at(d), -70, 232);
    expect_at(b.at(e), (-92.0f + 0.0f) / 2.0f - 70.0f, 348);
}

TEST(LayeredLayout, LongChainNeedsNoDeepRecursion) {
    Builder b;
    constexpr int N = 100000;
    for (int i = 0; i < N; ++i) b.node(140, 64);
    for (Id i = 1; i < N; ++i) b.edge(i, i + 1);
    b.edge(N, 1);  // and one cycle through all of it
    layout_layered(b.doc, Dir::Down);
    expect_at(b.doc.nodes.front(), -70, 0);
    expect_at(b.doc.nodes.back(), -70, 116.0f * (N - 1));
}

}  // namespace
}  // namespace corv
