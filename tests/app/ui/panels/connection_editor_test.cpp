/*
 * Drives the connector panel with simulated clicks, typing and drags, then checks the selected
 * edge, the other edge and the undo list. Controls are found in the drawn frame by caption or
 * colour, so a frame has to be drawn before anything can be clicked. Each change normally touches
 * the selected connector alone; with Shift held, its whole style goes to every connector. A drag
 * makes one undo step, and showing a connector or choosing what it already has makes none.
 */
#include "app/ui/panels/connection_editor.h"

#include <gtest/gtest.h>

#include "app/undo.h"
#include "app/ui/panels/swatch_rows.h"
#include "model/doc_ops.h"
#include "panel_harness.h"
#include "tests/app/app_test_support.h"
#include "tests/app/command_test_support.h"

namespace corv {
namespace {

using app_test::LangScope;
using command_test::edge;
using command_test::node;

class ConnectionEditor : public panel_test::PanelHarness {
protected:
    void SetUp() override {
        a = node(app.doc, 0, 0);
        b = node(app.doc, 0, 200);
        c = node(app.doc, 200, 200);
        selected = edge(app.doc, a, b);
        Edge& e = app.doc.edges.back();
        e.style.arrow_end = true;
        other = edge(app.doc, b, c, "other");
        Edge& o = app.doc.edges.back();
        // The second connector differs from the first in colour, width, routing and label size, so
        // both unwanted and missing copies of a style show up.
        o.style.color = parse_hex_color("#123456");
        o.style.width = 3.0f;
        o.style.routing = Routing::Curved;
        o.style.font_size = 20.0f;
        app.selected_edge = selected;
        frame();
    }
    // The id must exist, as the result is dereferenced; the delete test calls find_edge itself
    // because it expects null.
    const Edge& edge_of(Id id) const { return *find_edge(app.doc, id); }

    // The slider's grab: drawn in PRIMARY between the captions around it.
    std::optional<panel_test::Found> width_grab() {
        const auto above = find_text("Width");
        const auto below = find_text("Colour");
        if (!above || !below) return std::nullopt;
        // The vertical limits keep other controls drawn in the same colour from being taken for
        // the grab.
        return find_colour(PRIMARY, above->max.y, below->min.y);
    }
    void drag_width(float dx) {
        const auto grab = width_grab();
        // A failed assertion leaves only this helper; the calling test goes on with its own
        // checks.
        ASSERT_TRUE(grab);
        drag(grab->centre(), ImVec2(grab->centre().x + dx, grab->centre().y));
    }
    void click_swatch(Rgba colour) {
        const auto caption = find_text("Colour");
        ASSERT_TRUE(caption);
        // Searches below the caption only, so the same colour higher up in the panel is not hit.
        const auto swatch = find_colour(colour, caption->max.y);
        ASSERT_TRUE(swatch);
        click_at(swatch->centre());
    }

    // Controls are looked up by their English captions. As a member this is in place before SetUp
    // draws the first frame.
    LangScope english{1};
    Id a = 0, b = 0, c = 0, selected = 0, other = 0;
};

TEST_F(ConnectionEditor, TypingALabelRecordsOneStepPerCharacter) {
    click("e.g. Yes / No");
    EXPECT_TRUE(app.undo.empty());
    type("Yes");
    EXPECT_EQ(edge_of(selected).label, "Yes");
    // No button is held while typing, so each character is a step of its own and one undo gives
    // "Ye".
    EXPECT_EQ(app.undo.size(), 3u);
    EXPECT_TRUE(app.modified);
    undo_redo(app, true);
    EXPECT_EQ(edge_of(selected).label, "Ye");
}

TEST_F(ConnectionEditor, RoutingAndArrowControlsChangeOnlyTheSelectedConnector) {
    // A copy and not a reference, so that it keeps the state from before the clicks.
    const Edge before_other = edge_of(other);
    click("Elbow");
    EXPECT_EQ(edge_of(selected).style.routing, Routing::Orthogonal);
    click("Dashed");
    EXPECT_TRUE(edge_of(selected).style.dashed);
    click("Start");
    EXPECT_TRUE(edge_of(selected).style.arrow_start);
    EXPECT_EQ(app.undo.size(), 3u);
    EXPECT_EQ(edge_of(other), before_other);
    // Choosing what is chosen already changes nothing.
    click("Elbow");
    EXPECT_EQ(app.undo.size(), 3u);
}

TEST_F(ConnectionEditor, ShiftGivesEveryConnectorTheWholeStyleInOneStep) {
    set_shift(true);
    click_swatch(parse_hex_color("#e53935"));
    set_shift(false);
    // Read after the click: the other connector has to match the selected one's complete style,
    // not just the new colour. Its label is not part of the style and stays.
    EdgeStyle expected = edge_of(selected).style;
    EXPECT_EQ(expected.color, parse_hex_color("#e53935"));
    EXPECT_TRUE(expected.arrow_end);
    EXPECT_EQ(edge_of(other).style, expected);  // width, routing and label size too
    EXPECT_EQ(edge_of(other).label, "other");
    EXPECT_EQ(app.undo.size(), 1u);
    undo_redo(app, true);
    EXPECT_EQ(edge_of(other).style.color, parse_hex_color("#123456"));
}

TEST_F(ConnectionEditor, ShiftWithTheColourTheConnectorHasSpreadsNothing) {
    // Edge 0 is the selected connector, as SetUp adds it first. The frame after this lets the
    // panel draw the new colour.
    app.doc.edges[0].style.color = parse_hex_color("#e53935");
    frame();
    set_shift(true);
    click_swatch(parse_hex_color("#e53935"));
    set_shift(false);
    EXPECT_EQ(edge_of(other).style.color, parse_hex_color("#123456"));
    EXPECT_TRUE(app.undo.empty());
    EXPECT_FALSE(app.modified);
}

TEST_F(ConnectionEditor, ASliderDragIsOneStepOnAGridOfTenths) {
    drag_width(80.0f);
    const float width = edge_of(selected).style.width;
    EXPECT_GT(width, 1.5f);
    EXPECT_LE(width, 8.0f);
    // Ten times the width must be whole, as 3.7 gives 37. The comparison allows for tenths having
    // no exact binary form.
    EXPECT_FLOAT_EQ(width * 10.0f, std::round(width * 10.0f));
    EXPECT_EQ(app.undo.size(), 1u);
    undo_redo(app, true);
    EXPECT_EQ(edge_of(selected).style.width, 1.5f);
}

TEST_F(ConnectionEditor, ASwatchClickAfterADragIsAStepOfItsOwn) {
    drag_width(40.0f);
    click_swatch(parse_hex_color("#43a047"));
    // The drag is one step and the click another, since the button was released in between.
    EXPECT_EQ(app.undo.size(), 2u);
}

// Fault: the drag flag outlived the button, so a second drag joined the
// first across a change recorded elsewhere in between.
TEST_F(ConnectionEditor, ASecondDragAfterAnotherChangeIsItsOwnStep) {
    drag_width(40.0f);
    const float after_first = edge_of(selected).style.width;
    frame();
    // A move on the canvas records its own step.
    push_undo(app, app.doc);
    // The step pushed just before holds the document without this move, so the order matters.
    app.doc.nodes[0].x += 50.0f;
    frame();
    drag_width(40.0f);
    EXPECT_EQ(app.undo.size(), 3u);
    // Takes back the second drag only: the width returns to that of the first drag and the node
    // keeps its move to x = 50.
    undo_redo(app, true);
    EXPECT_EQ(edge_of(selected).style.width, after_first);
    EXPECT_EQ(app.doc.nodes[0].x, 50.0f);
}

// Fault: showing a stored width outside the slider's range wrote the
// clamped value back and recorded a step without any input.
TEST_F(ConnectionEditor, ShowingAWidthOutsideTheRangeChangesNothing) {
    app.doc.edges[0].style.width = 0.0f;
    frames(3);
    EXPECT_EQ(edge_of(selected).style.width, 0.0f);
    EXPECT_TRUE(app.undo.empty());
    EXPECT_FALSE(app.modified);
    // The other controls leave it as it is too.
    click("Curved");
    EXPECT_EQ(edge_of(selected).style.width, 0.0f);
    // Moving the slider writes a value of its range.
    drag_width(20.0f);
    // The drag starts from a stored width of 0, yet the value written has to lie within the
    // slider's range, which begins at 0.5.
    EXPECT_GE(edge_of(selected).style.width, 0.5f);
}

TEST_F(ConnectionEditor, ReverseSwapsTheEndsAndTwiceRestoresThem) {
    click("Reverse");
    EXPECT_EQ(edge_of(selected).from, b);
    EXPECT_EQ(edge_of(selected).to, a);
    // The arrow flag belongs to the end and not to the node, so after the swap the arrowhead is at
    // a.
    EXPECT_TRUE(edge_of(selected).style.arrow_end);
    EXPECT_EQ(edge_of(other).from, b);
    click("Reverse");
    EXPECT_EQ(edge_of(selected).from, a);
    EXPECT_EQ(app.undo.size(), 2u);
}

TEST_F(ConnectionEditor, DeleteRemovesTheConnectorAndItsSelection) {
    click("Delete");
    EXPECT_EQ(find_edge(app.doc, selected), nullptr);
    EXPECT_FALSE(app.selected_edge);
    EXPECT_EQ(app.undo.size(), 1u);
    // With no connector selected any more, the next frame shows the diagram's own panel.
    frame();
    EXPECT_TRUE(shows("Diagram"));
}

TEST(ApplyEdgeStyle, AllCopiesOnlyTheChunksThatDiffer) {
    AppState app;
    for (int i = 0; i < 600; ++i) edge(app.doc, 1, 2);
    EdgeStyle red = app.doc.edges[0].style;
    red.color = parse_hex_color("#e53935");
    // The last edge already has the new style, so the other 599 are left to change. They must all
    // fit in one step, and that step must hold the document as it was before.
    app.doc.edges[599].style = red;
    const Doc before = app.doc;
    apply_edge_style(app, app.doc.edges[0].id, red, true);
    for (const Edge& e : app.doc.edges) EXPECT_EQ(e.style, red);
    EXPECT_EQ(app.undo.size(), 1u);
    EXPECT_TRUE(doc_eq(app.undo.back().doc, before));
}

}  // namespace
}  // namespace corv
