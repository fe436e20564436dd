/*
 * Checks the timeline layout, which spreads milestones along the first axis at an even step and
 * hangs their labels alternately above and below it. Each test builds a document through
 * TimelineBuilder, runs layout_timeline once and reads the nodes back by id. The first milestone
 * is centred 70 right of the axis's left edge, here at 170, and the axis is resized to the steps
 * plus 70 at both ends. Milestone x positions before the layout matter only for their order.
 */
#include "layout/timeline_layout.h"

#include <gtest/gtest.h>

#include <vector>

#include "layout_test_support.h"

namespace corv {
namespace {

// The timeline's own pieces on top of the shared builder.
struct TimelineBuilder : layout_test::DocBuilder {
    // node_at takes the left and top edges, so a top of 200 and a height of 8 give the centre line
    // at 204. milestone() subtracts half its width of 16 so that callers can pass a centre.
    Id axis() { return node_at(100, 200, 50, 8, Role::Axis); }  // centre line y = 204
    Id milestone(float cx) { return node_at(cx - 8, 0, 16, 16, Role::Milestone); }
    Id label(float w, float h = 40) { return node_at(0, 0, w, h); }
};

// Labels 140 wide give a step of 114, so the axis becomes 4 × 114 + 140 = 596 wide. Even places in
// sorted order have their label above, with its bottom edge 42 from the centre line (204 - 42 - 40
// = 122); odd places have it below, starting at 246.
TEST(TimelineLayout, FiveLabelledMilestonesAlternateAroundTheAxis) {
    TimelineBuilder b;
    const Id axis = b.axis();
    // Created out of left-to-right order; connectors in both directions.
    const float keys[] = {300, 100, 500, 200, 400};
    std::vector<Id> miles, labels;
    for (float k : keys) {
        miles.push_back(b.milestone(k));
        labels.push_back(b.label(140));
    }
    for (std::size_t i = 0; i < miles.size(); ++i) {
        if (i % 2 == 0) b.edge(miles[i], labels[i]);
        else b.edge(labels[i], miles[i]);
    }
    layout_timeline(b.doc);

    EXPECT_EQ(b.at(axis).w, 596.0f);
    EXPECT_EQ(b.at(axis).x, 100.0f);
    EXPECT_EQ(b.at(axis).y, 200.0f);
    // Sorted order of the keys: 100, 200, 300, 400, 500 → creation slots 1, 3, 0, 4, 2.
    const std::size_t order[] = {1, 3, 0, 4, 2};
    for (std::size_t i = 0; i < 5; ++i) {
        const float cx = 170.0f + 114.0f * static_cast<float>(i);
        const Node& m = b.at(miles[order[i]]);
        const Node& l = b.at(labels[order[i]]);
        EXPECT_EQ(m.x, cx - 8) << i;
        EXPECT_EQ(m.y, 196.0f) << i;
        EXPECT_EQ(l.x, cx - 70) << i;
        EXPECT_EQ(l.y, i % 2 == 0 ? 204.0f - 42.0f - 40.0f : 246.0f) << i;
    }
}

// The expected steps equal the larger of the two width terms plus 20, with a floor of 110: width
// 300 gives 186 + 20 = 206, and width 200 gives 124 + 20 = 144. The distance to the labels is 42
// times the gap, which counts as at least 0.6.
TEST(TimelineLayout, StepAndLabelDistance) {
    struct Case {
        float label_w;
        float gap;
        float step;
        float d;
    };
    const Case cases[] = {
        {300, 1.0f, 206.0f, 42.0f},                 // 0.62 × 300 beats 0.5 × 300 + 24
        {200, 1.0f, 144.0f, 42.0f},                 // the two terms meet
        {40, 0.4f, 110.0f, 0.6f * 42.0f},           // never below 110; distance floor 0.6
        {0, 2.0f, 110.0f, 84.0f},                   // no label: g = 0
    };
    for (const Case& c : cases) {
        TimelineBuilder b;
        b.doc.gap = c.gap;
        b.axis();
        const Id m1 = b.milestone(0), m2 = b.milestone(10);
        if (c.label_w > 0) {
            // The second label is half as wide, so the step must come from the widest label and
            // not from the last one. Its height of 30 does not show in the expected y, because a
            // label below the axis is placed by its top edge.
            const Id l1 = b.label(c.label_w), l2 = b.label(c.label_w / 2, 30);
            b.edge(m1, l1);
            b.edge(m2, l2);
            layout_timeline(b.doc);
            EXPECT_EQ(b.at(l1).y, 204.0f - c.d - 40.0f) << c.label_w;
            EXPECT_EQ(b.at(l2).y, 204.0f + c.d) << c.label_w;
        } else {
            layout_timeline(b.doc);
        }
        EXPECT_EQ(b.at(m2).x - b.at(m1).x, c.step) << c.label_w;
        // Id 1 is the axis, the first node built. Two milestones make one step, plus 70 at each
        // end.
        EXPECT_EQ(b.at(1).w, c.step + 140.0f) << c.label_w;
    }
}

// Sorted centres are -10, 50, 50. The tie must keep creation order, so the sort has to be stable;
// left edges are then 170 - 8 and 110 more each time.
TEST(TimelineLayout, EqualCentresKeepNodeOrder) {
    TimelineBuilder b;
    b.axis();
    const Id first = b.milestone(50), second = b.milestone(50), left = b.milestone(-10);
    layout_timeline(b.doc);
    EXPECT_EQ(b.at(left).x, 162.0f);
    EXPECT_EQ(b.at(first).x, 272.0f);
    EXPECT_EQ(b.at(second).x, 382.0f);
}

// The edges before l1 offer no usable label, and the edge to l1 runs towards the milestone, so
// direction must not matter. l2 and the second axis have to stay exactly where they were built.
TEST(TimelineLayout, LabelIsTheFirstConnectedNormalNode) {
    TimelineBuilder b;
    const Id axis = b.axis();
    const Id m = b.milestone(0), other = b.milestone(50);
    const Id second_axis = b.node_at(1, 2, 3, 4, Role::Axis);
    const Id l1 = b.label(100), l2 = b.node_at(5, 6, 100, 40);
    b.edge(m, m);            // self-loop
    b.edge(m, other);        // another milestone
    b.edge(second_axis, m);  // an Axis node
    b.edge(m, 999);          // missing id
    b.edge(l1, m);
    b.edge(m, l2);           // second Normal node: not the label
    layout_timeline(b.doc);
    EXPECT_EQ(b.at(l1).x, 170.0f - 50.0f);
    EXPECT_EQ(b.at(l1).y, 204.0f - 42.0f - 40.0f);
    EXPECT_EQ(b.at(l2).x, 5.0f);
    EXPECT_EQ(b.at(l2).y, 6.0f);
    EXPECT_EQ(b.at(second_axis).x, 1.0f);
    EXPECT_EQ(b.at(second_axis).w, 3.0f);
    // The second milestone has no label of its own, so g = 100.
    EXPECT_EQ(b.at(other).x, 170.0f + 110.0f - 8.0f);
    EXPECT_EQ(b.at(axis).w, 250.0f);
}

// Milestones are handled from left to right, so m2's placement below the axis overwrites the one
// m1 made above it.
TEST(TimelineLayout, SharedLabelEndsWhereTheLaterMilestonePutsIt) {
    TimelineBuilder b;
    b.axis();
    const Id m1 = b.milestone(0), m2 = b.milestone(10);
    const Id l = b.label(100);
    b.edge(m1, l);
    b.edge(m2, l);
    layout_timeline(b.doc);
    EXPECT_EQ(b.at(l).x, 170.0f + 110.0f - 50.0f);
    EXPECT_EQ(b.at(l).y, 204.0f + 42.0f);
}

// With no steps to add, only the two end margins of 70 remain.
TEST(TimelineLayout, AxisWithoutMilestonesIs140Wide) {
    TimelineBuilder b;
    const Id axis = b.axis();
    const Id loose = b.label(100);
    b.at(loose).x = 3.5f;
    layout_timeline(b.doc);
    EXPECT_EQ(b.at(axis).w, 140.0f);
    EXPECT_EQ(b.at(loose).x, 3.5f);
}

TEST(TimelineLayout, WithoutAxisNothingChanges) {
    TimelineBuilder b;
    b.milestone(40);
    const Doc before = b.doc;
    layout_timeline(b.doc);
    EXPECT_EQ(b.doc, before);
}

}  // namespace
}  // namespace corv
