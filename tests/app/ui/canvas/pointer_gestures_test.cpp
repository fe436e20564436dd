/*
 * Plays pointer gestures frame by frame against a document and then reads back the nodes, edges,
 * selection, undo list and drag state that they leave. A press decides what is grabbed, motion
 * past the threshold turns it into a drag, and the release applies the rule that ends the gesture.
 * The steps of a test share one app and one set of modifier keys, so later coordinates rely on
 * where earlier steps left the nodes. The numbers also rely on a node added without a size being
 * 100 wide and 50 high.
 */
#include "app/ui/canvas/pointer_gestures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <variant>

#include "app/text_edit_ops.h"
#include "app/ui/canvas/resize_box.h"
#include "tests/app/ui/canvas/canvas_input.h"

namespace corv {
namespace {

using testing::CanvasInput;

class Gestures : public CanvasInput {};

TEST_F(Gestures, ASmallMotionIsAClickALargerOneAMoveWithOneUndoStep) {
    const Id a = add(Shape::Rect, 100, 100);
    // The press lands on the node's centre, since the box spans (100, 100) to (200, 150). Staying
    // off the corners and edge middles matters once the node is selected, because a press there
    // would resize it.
    press({150, 125});
    move({153, 126});  // within the toolkit's drag threshold
    release();
    EXPECT_EQ(app.selection, std::vector<Id>{a});
    EXPECT_EQ(node(a).x, 100.0f);
    EXPECT_TRUE(app.undo.empty());

    // A motion of (40, 40) takes the node from 100 to 140 on both axes. However many frames the
    // drag lasts, it may leave only one undo step, and the drag state must be back at None after
    // the release.
    drag({150, 125}, {190, 165});
    EXPECT_EQ(node(a).x, 140.0f);
    EXPECT_EQ(node(a).y, 140.0f);
    EXPECT_EQ(app.undo.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<drag::None>(app.drag));
    EXPECT_TRUE(app.modified);
}

// Snapping is worked out for the first selected node alone, and the resulting offset is applied to
// the whole selection. Here a would reach (127, 121) and snaps to (130, 120), so the shared offset
// is (27, 20) instead of (24, 21). That puts b at (327, 227), which is off the grid in both
// directions.
TEST_F(Gestures, DraggingOneOfSeveralSelectedMovesThemAllAndSnapsTheFirst) {
    const Id a = add(Shape::Rect, 103, 100), b = add(Shape::Rect, 300, 207), c = add(Shape::Rect, 500, 300);
    app.selection = {a, b, c};
    app.settings.snap = true;
    // The press hits b, which is already selected, so the selection and its order survive. The
    // order matters because it decides which node is snapped.
    drag({350, 230}, {374, 251});  // by (24, 21)
    // The first selected node lands on the 10-grid; the others keep their offsets to it.
    EXPECT_EQ(node(a).x, 130.0f);
    EXPECT_EQ(node(a).y, 120.0f);
    EXPECT_EQ(node(b).x, 327.0f);
    EXPECT_EQ(node(b).y, 227.0f);
    EXPECT_EQ(node(c).x, 527.0f);
    EXPECT_EQ(app.selection, (std::vector<Id>{a, b, c}));

    // Alt held during the motion stops snapping.
    mods.alt = false;
    press({180, 140});
    move({190, 150});
    // Alt goes down only after the motion has begun, because an Alt-drag from the start would pull
    // out a connector instead of moving the node. The total motion from the press is (24, 7),
    // which takes a from (130, 120) to exactly (154, 127).
    mods.alt = true;
    drag_to({204, 147});
    release();
    EXPECT_EQ(node(a).x, 154.0f);
    EXPECT_EQ(node(a).y, 127.0f);
}

// The selection is settled at the press, before the motion moves anything. Without Shift the
// pressed node replaces the old selection, so a stays where it is while b moves by 60.
TEST_F(Gestures, PressingAnUnselectedNodeSelectsItAloneOrWithShiftAddsIt) {
    const Id a = add(Shape::Rect, 100, 100), b = add(Shape::Rect, 300, 100);
    app.selection = {a};
    drag({350, 125}, {350, 185});
    EXPECT_EQ(app.selection, std::vector<Id>{b});
    EXPECT_EQ(node(a).y, 100.0f);
    EXPECT_EQ(node(b).y, 160.0f);

    mods.shift = true;
    drag({150, 125}, {150, 145});  // Shift also locks the axis: vertical here
    // The added node goes to the end, so b stays first and remains the one that snapping would go
    // by.
    EXPECT_EQ(app.selection, (std::vector<Id>{b, a}));
    EXPECT_EQ(node(a).y, 120.0f);
}

// The lock compares the two parts of the whole motion and drops the smaller one: (20, 5) becomes
// (20, 0). On a tie x is dropped, so (5, 5) becomes (0, 5).
TEST_F(Gestures, ShiftLocksTheLargerAxisAndEqualMotionGoesVertical) {
    const Id a = add(Shape::Rect, 100, 100);
    mods.shift = true;
    drag({150, 125}, {170, 130});
    EXPECT_EQ(node(a).x, 120.0f);
    EXPECT_EQ(node(a).y, 100.0f);
    drag({170, 125}, {175, 130});  // (5, 5) after the threshold frames
    EXPECT_EQ(node(a).x, 120.0f);
    EXPECT_EQ(node(a).y, 105.0f);
}

// A milestone may only slide along its axis, so a motion of (50, 40) changes its x alone. Dragging
// the axis moves nodes that are not selected as well: the label follows the vertical part, while
// the milestone takes over only the horizontal part.
TEST_F(Gestures, TimelineMilestonesSlideAndTheAxisCarriesEverything) {
    app.doc.kind = DiagramKind::Timeline;
    const Id axis = add(Shape::Rect, 100, 300, 500, 10, Role::Axis);
    const Id dot = add(Shape::Circle, 200, 295, 20, 20, Role::Milestone);
    const Id label = add(Shape::Rect, 160, 200);
    drag({210, 305}, {260, 345});
    EXPECT_EQ(node(dot).x, 250.0f);
    EXPECT_EQ(node(dot).y, 295.0f);

    app.selection = {axis};
    // This press must hit the bare axis. After the first drag the milestone covers x 250 to 270,
    // well clear of 400.
    drag({400, 305}, {420, 325});
    EXPECT_EQ(node(axis).x, 120.0f);
    EXPECT_EQ(node(axis).y, 320.0f);
    EXPECT_EQ(node(dot).x, 270.0f);
    EXPECT_EQ(node(dot).y, 295.0f);  // still on its line: it keeps its y
    EXPECT_EQ(node(label).y, 220.0f);
}

// The two gestures treat a return to the start differently. A move that ends with no net change
// leaves the undo list empty, while a resize that ends at its starting size still counts as one
// step.
TEST_F(Gestures, ADragWithoutMotionLeavesNoUndoStepAResizeAlwaysOne) {
    const Id a = add(Shape::Rect, 100, 100);
    press({150, 125});
    drag_to({180, 125});
    drag_to({150, 125});  // back where it started
    release();
    EXPECT_EQ(node(a).x, 100.0f);
    EXPECT_TRUE(app.undo.empty());

    // Selecting the node first is what makes the corner a handle to grab.
    app.selection = {a};
    press({200, 150});  // BottomRight handle
    drag_to({230, 170});
    drag_to({200, 150});
    release();
    EXPECT_EQ(node(a).w, 100.0f);
    EXPECT_EQ(app.undo.size(), 1u);
}

// The three drags build on each other, so each handle position follows from the box before it.
// Expected sizes come from the edge being dragged, with the opposite edge held in place.
TEST_F(Gestures, ResizeFollowsTheHandleWithMinimumSizeAndAspectLock) {
    const Id a = add(Shape::Rect, 100, 100, 140, 64);
    app.selection = {a};
    mods.shift = true;
    // The pointer asks for 210 by 74. The larger factor wins, so the height becomes 64 * 1.5 = 96
    // and the box reaches below the pointer.
    drag({240, 164}, {310, 174});  // BottomRight: k = max(210/140, 74/64) = 1.5
    EXPECT_EQ(node(a).x, 100.0f);
    EXPECT_EQ(node(a).y, 100.0f);
    EXPECT_FLOAT_EQ(node(a).w, 210.0f);
    EXPECT_FLOAT_EQ(node(a).h, 96.0f);
    mods.shift = false;
    // The box now spans x 100 to 310 and y 100 to 196, so its top middle is (205, 100). The
    // pointer's sideways motion is ignored, and the height is 196 - 60 = 136.
    drag({205, 100}, {400, 60});  // Top: only the height changes
    EXPECT_FLOAT_EQ(node(a).w, 210.0f);
    EXPECT_FLOAT_EQ(node(a).y, 60.0f);
    EXPECT_FLOAT_EQ(node(a).h, 136.0f);
    // The right edge stays at 310 and the width stops at 16, which gives x = 310 - 16 = 294. The
    // box never flips over to the other side of that edge.
    drag({100, 128}, {500, 128});  // Left beyond the right edge: 16 wide, right edge fixed
    EXPECT_FLOAT_EQ(node(a).x, 294.0f);
    EXPECT_FLOAT_EQ(node(a).w, 16.0f);
}

// The factor is 1.5, from the width, so both sides become 120. The corner opposite the handle must
// stay at (180, 180), so x and y have to move back by the full growth.
TEST_F(Gestures, ACircleKeepsItsRatioFromACornerWithoutShift) {
    const Id c = add(Shape::Circle, 100, 100, 80, 80);
    app.selection = {c};
    drag({100, 100}, {60, 90});  // TopLeft: k = max(120/80, 90/80)
    EXPECT_FLOAT_EQ(node(c).w, 120.0f);
    EXPECT_FLOAT_EQ(node(c).h, 120.0f);
    EXPECT_FLOAT_EQ(node(c).x + node(c).w, 180.0f);
    EXPECT_FLOAT_EQ(node(c).y + node(c).h, 180.0f);
}

TEST(ResizeBox, AStartBoxWithoutWidthOrHeightSkipsTheAspectLock) {
    // A file may hold a node of width or height 0: the ratio would divide by 0.
    for (const Rect start : {Rect{{100, 100}, {100, 150}}, Rect{{100, 100}, {180, 100}}, Rect{{0, 0}, {0, 0}}}) {
        // The last argument asks for the aspect lock. The dragged corner has to land exactly on
        // the pointer, which shows that the lock was dropped and not replaced by some made-up
        // ratio.
        const Rect b = resized_box(start, ResizeHandle::BottomRight, {220, 230}, true);
        EXPECT_TRUE(std::isfinite(b.min.x) && std::isfinite(b.min.y) && std::isfinite(b.max.x) && std::isfinite(b.max.y));
        EXPECT_EQ(b.max, (Vec2{220, 230}));
    }
}

// The same case as the box test, but through the whole gesture. With Shift held the corner still
// follows the pointer freely, giving 60 by 90 from a node 0 wide.
TEST_F(Gestures, ResizingAZeroWidthNodeWithShiftWritesAFiniteBoxOnce) {
    const Id a = add(Shape::Rect, 100, 100, 0, 50);
    app.selection = {a};
    mods.shift = true;
    drag({100, 150}, {160, 190});
    EXPECT_FLOAT_EQ(node(a).w, 60.0f);
    EXPECT_FLOAT_EQ(node(a).h, 90.0f);
    EXPECT_EQ(app.undo.size(), 1u);
    // One more frame after the release must not record a further change.
    frame();
    EXPECT_EQ(app.undo.size(), 1u);
}

// Ordinary nodes must lie wholly inside the band, while a milestone counts even when it is only
// partly covered. The corners may be given in either order. Without Ctrl the band replaces the
// selection; with Ctrl it appends to it, which is why a comes last.
TEST_F(Gestures, RubberBandSelectsWhatLiesInsideEitherWayAndCtrlOnlyAdds) {
    const Id a = add(Shape::Rect, 100, 100), b = add(Shape::Rect, 300, 100);
    app.doc.kind = DiagramKind::Timeline;
    const Id dot = add(Shape::Circle, 480, 100, 20, 20, Role::Milestone);
    drag({50, 50}, {420, 200});
    EXPECT_EQ(app.selection, (std::vector<Id>{a, b}));
    drag({420, 200}, {50, 50});
    EXPECT_EQ(app.selection, (std::vector<Id>{a, b}));
    drag({250, 50}, {490, 200});  // b wholly, the milestone partly
    EXPECT_EQ(app.selection, (std::vector<Id>{b, dot}));
    mods.ctrl = true;
    drag({50, 50}, {250, 200});
    EXPECT_EQ(app.selection, (std::vector<Id>{b, dot, a}));
    drag({600, 400}, {700, 500});  // nothing there: Ctrl never removes
    EXPECT_EQ(app.selection.size(), 3u);
    // Selecting is not a document change, so none of these bands may leave an undo step.
    EXPECT_TRUE(app.undo.empty());
}

// The release point picks the outcome: another node gets an edge, the source itself gets nothing,
// empty canvas gets a new node centred on the pointer, and a release close to the handle gets a
// new node at the default place.
TEST_F(Gestures, ConnectorsDraggedFromAHandleEndByWhereTheyAreReleased) {
    const Id a = add(Shape::Rect, 100, 100), b = add(Shape::Rect, 400, 100);
    app.selection = {a};
    // The handle sits 18 points outside the right edge at 200, halfway down the node, so it
    // doesn't coincide with the resize handle on that edge.
    const Vec2 right{200 + 18, 125};  // a's Right handle
    drag(right, {450, 125});
    ASSERT_EQ(app.doc.edges.size(), 1u);
    EXPECT_EQ(app.doc.edges[0].from, a);
    EXPECT_EQ(app.doc.edges[0].to, b);
    EXPECT_EQ(app.selected_edge, app.doc.edges[0].id);
    drag(right, {450, 125});  // the same pair again: refused
    EXPECT_EQ(app.doc.edges.size(), 1u);

    app.selection = {a};
    app.selected_edge.reset();
    drag(right, {150, 125});  // released on its own source
    EXPECT_EQ(app.doc.nodes.size(), 2u);

    app.selection = {a};
    drag(right, {600, 400});  // empty canvas far away: a new node at the pointer
    ASSERT_EQ(app.doc.nodes.size(), 3u);
    // This reference points into the node list, so it is read before the next gesture adds another
    // node.
    const Node& far = app.doc.nodes.back();
    EXPECT_FLOAT_EQ(far.x + far.w / 2, 600.0f);
    EXPECT_FLOAT_EQ(far.y + far.h / 2, 400.0f);
    EXPECT_TRUE(app.text_edit.running());
    // The new node opens a text edit. It is dropped here so that the next press starts from a
    // plain canvas.
    app.text_edit = {};

    // The source is selected again so that its Right handle is there to be pressed.
    app.selection = {a};
    press(right);
    drag_to({right.x + 30, right.y});
    drag_to({right.x + 5, right.y});  // back near the handle
    release();
    ASSERT_EQ(app.doc.nodes.size(), 4u);
    EXPECT_GT(app.doc.nodes.back().x, 200.0f);  // its default place to the right
}

// The node needs no selection and no handle for this. The state is checked before the release,
// because afterwards the connector drag is over and its side can no longer be read.
TEST_F(Gestures, AltDragFromANodePullsAConnectorOutOfItsRightSide) {
    const Id a = add(Shape::Rect, 100, 100), b = add(Shape::Rect, 400, 100);
    mods.alt = true;
    press({150, 125});
    drag_to({450, 130});
    ASSERT_TRUE(std::holds_alternative<drag::Connect>(app.drag));
    EXPECT_EQ(std::get<drag::Connect>(app.drag).side, Side::Right);
    release();
    ASSERT_EQ(app.doc.edges.size(), 1u);
    EXPECT_EQ(app.doc.edges[0].from, a);
    EXPECT_EQ(app.doc.edges[0].to, b);
    EXPECT_EQ(node(a).x, 100.0f);
}

// A node and a connector are not selected together: clicking the connector empties the node
// selection. Shift protects the selection from a click on empty canvas, which would otherwise
// clear nodes and connector alike.
TEST_F(Gestures, ClicksSelectToggleAndClear) {
    const Id a = add(Shape::Rect, 100, 100), b = add(Shape::Rect, 300, 100);
    const Id e = command_test::edge(app.doc, a, b);
    click({150, 125});
    EXPECT_EQ(app.selection, std::vector<Id>{a});
    mods.ctrl = true;
    click({350, 125});
    EXPECT_EQ(app.selection, (std::vector<Id>{a, b}));
    click({150, 125});  // Ctrl-click on a selected node deselects it
    EXPECT_EQ(app.selection, std::vector<Id>{b});
    mods.ctrl = false;
    mods.shift = true;
    click({600, 500});  // empty canvas with Shift: the selection stays
    EXPECT_EQ(app.selection, std::vector<Id>{b});
    mods.shift = false;
    click({250, 125});  // on the connector between them
    EXPECT_TRUE(app.selection.empty());
    EXPECT_EQ(app.selected_edge, e);
    click({600, 500});
    EXPECT_FALSE(app.selected_edge);
    EXPECT_TRUE(app.undo.empty());
}

TEST_F(Gestures, AMilestoneHandleClickAddsTheNextMilestone) {
    app.doc.kind = DiagramKind::Timeline;
    add(Shape::Rect, 100, 300, 500, 10, Role::Axis);
    const Id dot = add(Shape::Circle, 200, 295, 20, 20, Role::Milestone);
    app.selection = {dot};
    const std::size_t before = app.doc.nodes.size();
    // The handle lies 18 points above the circle's top edge, at its middle x of 210. A click
    // without any drag is enough to create the node.
    click({210, 295 - 18});  // the Top handle
    EXPECT_GT(app.doc.nodes.size(), before);
    bool another_milestone = false;
    for (const Node& n : app.doc.nodes)
        if (n.role == Role::Milestone && n.id != dot) another_milestone = true;
    EXPECT_TRUE(another_milestone);
}

TEST_F(Gestures, RightAndMiddleDragsPanEvenFromANodeAndSpaceTurnsAPrimaryDragIntoAPan) {
    const Id a = add(Shape::Rect, 100, 100);
    for (int button : {1, 2}) {
        // The pan is reset for each button, so that the same screen point lies over the node again
        // and the check starts from zero.
        app.view.pan = {};
        drag({150, 125}, {190, 145}, button);
        EXPECT_GT(app.view.pan.x, 0.0f) << button;
        EXPECT_EQ(node(a).x, 100.0f) << button;
    }
    EXPECT_EQ(ImGui::GetCurrentContext()->OpenPopupStack.Size, 0);  // no menu after a right drag
    EXPECT_TRUE(app.selection.empty());

    app.view.pan = {};
    ImGui::GetIO().KeysDown[GLFW_KEY_SPACE] = true;
    press({150, 125});
    for (Vec2 p : {Vec2{160, 125}, Vec2{170, 125}, Vec2{180, 125}}) {
        // The key is set again before each motion so that it counts as held in every frame of the
        // drag.
        ImGui::GetIO().KeysDown[GLFW_KEY_SPACE] = true;
        move(p);
    }
    release();
    EXPECT_GT(app.view.pan.x, 0.0f);
    EXPECT_EQ(node(a).x, 100.0f);
    // Panning by hand also ends the automatic refitting of the view.
    EXPECT_FALSE(app.view.keep_fitted);
}

// A right click inside the selection leaves it whole, so the menu can act on all of it. A right
// click on another node selects that node alone first.
TEST_F(Gestures, RightClickKeepsASelectionItHitsAndSelectsOtherwise) {
    const Id a = add(Shape::Rect, 100, 100), b = add(Shape::Rect, 300, 100), c = add(Shape::Rect, 500, 100);
    app.selection = {a, b};
    click({150, 125}, 1);
    EXPECT_EQ(app.selection, (std::vector<Id>{a, b}));
    EXPECT_EQ(ImGui::GetCurrentContext()->OpenPopupStack.Size, 1);  // a true right click opens the menu
    // Without the menu this click on empty canvas would clear the selection, so the unchanged
    // selection shows that the click was used up.
    click({700, 550});  // closes the menu and reaches nothing below it
    EXPECT_EQ(ImGui::GetCurrentContext()->OpenPopupStack.Size, 0);
    EXPECT_EQ(app.selection, (std::vector<Id>{a, b}));
    click({550, 125}, 1);
    EXPECT_EQ(app.selection, std::vector<Id>{c});
    click({600, 500}, 1);
    EXPECT_EQ(app.selection, std::vector<Id>{c});
}

TEST_F(Gestures, EscapeMidGestureEndsItWithoutItsEndRule) {
    const Id a = add(Shape::Rect, 100, 100);
    press({50, 50});
    drag_to({300, 300});
    ASSERT_TRUE(std::holds_alternative<drag::RubberBand>(app.drag));
    // The band already encloses the node at this point, so an empty selection after the release
    // shows that the end rule was skipped. The button is still down, and the motion that follows
    // must not start a new gesture.
    app.drag = drag::None{};  // what Escape does
    move({310, 310});
    release();
    EXPECT_TRUE(app.selection.empty());

    press({150, 125});
    drag_to({200, 125});
    app.drag = drag::None{};
    // Motion after the cancel is ignored: the node stays at 150 instead of going on to 210. The
    // part already moved keeps its undo step.
    drag_to({260, 125});
    release();
    EXPECT_EQ(node(a).x, 150.0f);  // stays where the move left it
    EXPECT_EQ(app.undo.size(), 1u);
}

TEST_F(Gestures, DoubleClicksEditCreateOrDoNothing) {
    app.doc.kind = DiagramKind::Timeline;
    const Id axis = add(Shape::Rect, 100, 400, 500, 10, Role::Axis);
    const Id a = add(Shape::Rect, 100, 100), b = add(Shape::Rect, 400, 100);
    const Id e = command_test::edge(app.doc, a, b);

    // The axis takes no text, so the double click only selects it.
    double_click({300, 405});
    EXPECT_FALSE(app.text_edit.running());
    EXPECT_EQ(app.selection, std::vector<Id>{axis});

    double_click({150, 125});
    EXPECT_EQ(app.text_edit.target, EditTarget::Node);
    EXPECT_EQ(app.text_edit.id, a);
    EXPECT_TRUE(app.text_edit.select_all || !app.text_edit.focus_pending);

    // This hits the middle of the connector, which runs from x 200 to 400. The node's edit is
    // still running and has to give way to the connector's.
    double_click({300, 125});
    EXPECT_EQ(app.text_edit.target, EditTarget::Edge);
    EXPECT_EQ(app.text_edit.id, e);
    EXPECT_EQ(app.selected_edge, e);

    // The open edit is ended before the steps are counted, so that whatever it records isn't
    // mistaken for part of the node creation below.
    finish_text_edit(app);
    const std::size_t steps = app.undo.size();
    double_click({650, 250});
    ASSERT_EQ(app.doc.nodes.size(), 4u);
    const Node& created = app.doc.nodes.back();
    EXPECT_EQ(created.shape, Shape::Rounded);
    EXPECT_EQ(created.text, "");
    EXPECT_EQ(app.text_edit.id, created.id);
    // Leaving it without typing: the node stays, with one undo step for it.
    click({700, 550});
    EXPECT_FALSE(app.text_edit.running());
    EXPECT_EQ(app.doc.nodes.back().text, "");
    // Creating the node and leaving its text empty add up to a single step.
    EXPECT_EQ(app.undo.size(), steps + 1);
}

// The drop happens on release and centres the shape on the pointer. Wherever the release falls,
// the pending shape is cleared, so it can't be dropped by a later click.
TEST_F(Gestures, LibraryShapesDropOnTheCanvasOnly) {
    app.library_drag = Shape::Diamond;
    press({300, 200});
    release();
    EXPECT_FALSE(app.library_drag);
    ASSERT_EQ(app.doc.nodes.size(), 1u);
    EXPECT_EQ(app.doc.nodes[0].shape, Shape::Diamond);
    EXPECT_FLOAT_EQ(app.doc.nodes[0].x + app.doc.nodes[0].w / 2, 300.0f);

    for (const std::optional<Vec2> outside : {std::optional<Vec2>(Vec2{850, 200}), std::optional<Vec2>()}) {
        app.library_drag = Shape::Note;
        // The button and pointer are set by hand here, because one of the cases has no pointer
        // position at all.
        buttons[0] = true;
        mouse = outside;  // beside the canvas (a side panel), or nowhere known
        frame();
        release();
        EXPECT_FALSE(app.library_drag);
        EXPECT_EQ(app.doc.nodes.size(), 1u);
    }
}

}  // namespace
}  // namespace corv
