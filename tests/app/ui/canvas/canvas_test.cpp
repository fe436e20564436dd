/*
 * Checks the canvas from its parts up to whole frames. The first tests call the grid, scene and
 * painting functions directly and compare them with worked numbers or with the model's own
 * results. The CanvasFrame tests then run canvas_ui in a headless ImGui window: they set up the
 * document and view, feed pointer and keys for a frame, and read back the application state, the
 * requested cursor or the vertices left in the draw list. Painted things are recognised by their
 * vertex colour. Several tests run one frame first, because ImGui finds the window under the
 * pointer from the windows of the frame before.
 */
#include "app/ui/canvas/canvas.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>

#include "app/ui/canvas/canvas_grid.h"
#include "app/ui/canvas/canvas_paint.h"
#include "app/ui/canvas/canvas_scene.h"
#include "app/ui/canvas/handles.h"
#include "app/ui/canvas/paint_doc.h"
#include "app/ui/canvas/paint_primitives.h"
#include "app/ui/ui_colors.h"
#include "model/doc_ops.h"
#include "model/hit_test.h"
#include "model/route_bounds.h"
#include "model/ui_lang.h"
#include "tests/app/ui/headless_imgui.h"

namespace corv {
namespace {

constexpr Rect CANVAS{{0, 0}, {800, 600}};

// Both fit flags are off, so a frame keeps the given zoom and pan instead of fitting the drawing
// to the canvas.
View view_at(float zoom, Vec2 pan = {}, Rect canvas = CANVAS) {
    View v;
    v.canvas_rect = canvas;
    v.zoom = zoom;
    v.pan = pan;
    v.fit_request = false;
    v.keep_fitted = false;
    return v;
}

// ---- grid ----

TEST(CanvasGrid, SpacingAndDotSizeFollowTheZoom) {
    // The limit itself has no grid, while 0.31 in the table below has one. Zero and NaN must give
    // none as well, not a step computed from them.
    EXPECT_FALSE(grid_spacing(0.3f));
    EXPECT_FALSE(grid_spacing(0.0f));
    EXPECT_FALSE(grid_spacing(std::numeric_limits<float>::quiet_NaN()));
    struct Case {
        float zoom, step, radius;
    };
    // Steps double as the zoom falls: at 0.4, 40 units are 16 points, and at 0.31, 80 units are
    // 24.8. The expected radii fit 1.1 × √zoom held between 0.8 and 1.4: 1.1 × 1.2 = 1.32 at 1.44,
    // while 0.78 at 0.5 is raised to 0.8.
    for (const Case c : {Case{0.31f, 80, 0.8f}, Case{0.4f, 40, 0.8f}, Case{0.5f, 40, 0.8f}, Case{1.44f, 20, 1.32f},
                         Case{1.0f, 20, 1.1f}, Case{5.0f, 20, 1.4f}}) {
        const auto g = grid_spacing(c.zoom);
        ASSERT_TRUE(g) << c.zoom;
        EXPECT_EQ(g->step, c.step) << c.zoom;
        EXPECT_FLOAT_EQ(g->radius, c.radius) << c.zoom;
    }
}

TEST(CanvasGrid, DotsLieOnTheStepInsideTheVisibleArea) {
    // A document point p lands at p × 0.5 + pan. The first column at -40 is thus -20 + 13 = -7,
    // and the first row -20 + 7 = -13.
    const View v = view_at(0.5f, {13, 7});
    const std::vector<Vec2> dots = grid_dots(v, CANVAS);
    ASSERT_FALSE(dots.empty());
    // 40 units at zoom 0.5: 20 points apart, column by column; the first
    // column and row lie at or before the visible area's edge.
    EXPECT_FLOAT_EQ(dots[1].y - dots[0].y, 20.0f);
    EXPECT_FLOAT_EQ(dots.front().x, -7.0f);  // document x -40
    EXPECT_FLOAT_EQ(dots.front().y, -13.0f);
    // The lower limits allow one step of 20 points before the edge and no more, so no column or
    // row is wasted outside the view.
    for (Vec2 d : dots) {
        EXPECT_GT(d.x, -20.0f);
        EXPECT_LE(d.x, 800.0f);
        EXPECT_GT(d.y, -20.0f);
        EXPECT_LE(d.y, 600.0f);
    }
    EXPECT_EQ(dots.size(), 41u * 31u);  // x -7 .. 793, y -13 .. 587
}

TEST(CanvasGrid, AtMostTheDotLimitLeftColumnsFirst) {
    // Without the limit this canvas would take 501 × 501 = 251001 dots. The cut falls within a
    // column, so the last dot shows both the order and the exact place where it stops.
    const Rect huge{{0, 0}, {10000, 10000}};
    const std::vector<Vec2> dots = grid_dots(view_at(1.0f, {}, huge), huge);
    ASSERT_EQ(dots.size(), static_cast<std::size_t>(GRID_DOT_LIMIT));
    // 501 rows per column: 39 full columns and 462 dots of the 40th.
    EXPECT_FLOAT_EQ(dots.back().x, 39.0f * 20.0f);
    EXPECT_FLOAT_EQ(dots.back().y, 461.0f * 20.0f);
}

TEST(CanvasGrid, HugeAndBrokenCoordinatesEnd) {
    // Where x + 20 == x in floats the dots collapse, but the loops end.
    const std::vector<Vec2> far = grid_dots(view_at(1.0f, {-1e12f, -1e12f}), CANVAS);
    EXPECT_LE(far.size(), static_cast<std::size_t>(GRID_DOT_LIMIT));
    const std::vector<Vec2> far_out = grid_dots(view_at(4.0f, {3e30f, -3e30f}), CANVAS);
    EXPECT_LE(far_out.size(), static_cast<std::size_t>(GRID_DOT_LIMIT));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(grid_dots(view_at(1.0f, {nan, 0}), CANVAS).empty());
}

// ---- scene ----

Doc sample_doc() {
    // Forty nodes in eight columns and five rows, linked in a chain from each to the next. Every
    // fourth connector is labelled, and the three routings take turns.
    Doc d;
    const Style st = default_style();
    for (int i = 0; i < 40; ++i)
        add_node(d, static_cast<Shape>(i % SHAPE_COUNT), static_cast<float>(i % 8) * 190.0f,
                 static_cast<float>(i / 8) * 130.0f, "Element " + std::to_string(i), st);
    for (int i = 0; i + 1 < 40; ++i) {
        Edge e;
        e.id = d.next_id++;
        e.from = d.nodes[static_cast<std::size_t>(i)].id;
        e.to = d.nodes[static_cast<std::size_t>(i + 1)].id;
        e.style.width = 1.5f;
        e.style.font_size = 12.0f;
        e.style.color = DEFAULT_STROKE;
        e.style.routing = static_cast<Routing>(i % 3);
        if (i % 4 == 0) e.label = "ja";
        d.edges.push_back(e);
    }
    // The last connector, index 39, starts at an id without a node and has no route. It lets the
    // comparisons cover an element that must be kept but not drawn.
    Edge dangling;
    dangling.id = d.next_id++;
    dangling.from = 9999;
    dangling.to = d.nodes[0].id;
    d.edges.push_back(dangling);
    return d;
}

// Recomputes outlines and routes from the document and compares them with the stored ones. The
// scene's own copy is checked first, by bits, since the geometry can only be right for the
// document it was made from.
void expect_scene_matches(const CanvasScene& s, const Doc& d) {
    ASSERT_TRUE(same_bits(s.doc, d));
    const NodeIndex index(d.nodes);
    ASSERT_EQ(s.nodes.size(), d.nodes.size());
    for (std::size_t i = 0; i < d.nodes.size(); ++i)
        EXPECT_EQ(s.nodes[i].outline, shape_outline(d.nodes[i].shape, node_box(d.nodes[i]))) << i;
    ASSERT_EQ(s.edges.size(), d.edges.size());
    for (std::size_t i = 0; i < d.edges.size(); ++i) EXPECT_EQ(s.edges[i].route, edge_route(d, index, d.edges[i])) << i;
}

TEST(CanvasScene, EqualsRecomputationAfterEveryKindOfChange) {
    Doc d = sample_doc();
    CanvasScene s = build_scene(d);
    expect_scene_matches(s, d);
    // An unchanged document must report no change, otherwise the calls below would return true
    // without proving anything.
    EXPECT_FALSE(update_scene(s, d));

    d.nodes[3].x += 25.0f;  // moves the node and both its connectors
    EXPECT_TRUE(update_scene(s, d));
    expect_scene_matches(s, d);

    // Connectors 4 and 5 named the removed node: 4 ended there and 5 started there. They stay in
    // the document without a route.
    d.nodes.erase(d.nodes.begin() + 5);  // shifts every later node; two connectors lose an end
    EXPECT_TRUE(update_scene(s, d));
    expect_scene_matches(s, d);

    // No node or connector is touched here, yet routes may depend on both fields, so all of them
    // are compared again.
    d.kind = DiagramKind::Org;
    d.dir = Dir::Right;
    EXPECT_TRUE(update_scene(s, d));
    expect_scene_matches(s, d);

    // This connector already had the label "ja", so its label box must be replaced, not just
    // created.
    d.edges[0].label = "eine längere Beschriftung";
    ASSERT_TRUE(update_scene(s, d));
    ASSERT_TRUE(s.edges[0].label_box);
    // Connector 0 joins nodes 0 and 1, both still present after the removal of node 5, so there is
    // a route to take the half-way point from.
    const Route r = *edge_route(d, d.edges[0]);
    EXPECT_EQ(*s.edges[0].label_box, edge_label_box(d.edges[0].label, 12.0f, route_half_point(r)));
}

TEST(CanvasScene, ASignOfZeroCountsAsAChange) {
    Doc a = sample_doc();
    Doc b = a;
    a.nodes[0].x = 0.0f;
    b.nodes[0].x = -0.0f;
    // Equality of values is too coarse for the scene: it would keep the old zero and differ from a
    // fresh build in its bits.
    EXPECT_TRUE(doc_eq(a, b));
    EXPECT_FALSE(same_bits(a, b));
    b.nodes[0].x = std::numeric_limits<float>::quiet_NaN();
    // Compared by value, NaN differs from itself and a copy would look changed each time. Compared
    // by bits, the copy is equal.
    Doc c = b;
    EXPECT_TRUE(same_bits(b, c));  // a NaN document does not rebuild every frame
}

TEST(CanvasScene, HitTestsAgreeWithTheModelEverywhere) {
    const Doc d = sample_doc();
    const CanvasScene s = build_scene(d);
    const NodeIndex index(d.nodes);
    for (const float zoom : {0.2f, 1.0f, 2.5f}) {
        // The offset keeps the sample points off the round document coordinates. A step of 7 gives
        // 115 × 86 = 9890 points per zoom, on and between the elements.
        const View v = view_at(zoom, {35, 20});
        for (float x = 0; x <= 800; x += 7.0f)
            for (float y = 0; y <= 600; y += 7.0f) {
                ASSERT_EQ(scene_node_at(s, v, {x, y}), node_at(d, v, {x, y})) << zoom << " " << x << " " << y;
                ASSERT_EQ(scene_edge_at(s, v, {x, y}), edge_at(d, index, v, {x, y})) << zoom << " " << x << " " << y;
            }
    }
}

// Where no point lies within the merge distance of the next and nothing is
// smaller than LOD_SIMPLIFY_PIXELS, the scene painter leaves exactly what
// paint_doc leaves (the sample's shortest connector is 15 units long).
TEST(CanvasScenePaint, EqualsPaintDocAboveTheLevelOfDetail) {
    corv::testing::create_headless_context(ImVec2(2000, 1000));
    Doc d = sample_doc();
    // The sample has only plain styles. These four changes add dashes, a shadow and an arrow at
    // the start, so both painters must agree on them too.
    d.nodes[2].style.dashed = true;
    d.nodes[3].style.shadow = true;
    d.edges[1].style.dashed = true;
    d.edges[2].style.arrow_start = true;
    const CanvasScene scene = build_scene(d);
    for (const ViewTransform vt : {ViewTransform{{20, 30}, 2.2f}, ViewTransform{{-300, -100}, 3.0f}}) {
        ImGui::NewFrame();
        ImDrawList& a = *corv::testing::begin_full_window("a");
        Painter pa{&a, nullptr, 1.0f};
        // Both painters get the same two ids. Node 4 has a text and connector 4 is one of the
        // labelled ones, so each id refers to something that would otherwise be painted.
        paint_doc(pa, d, vt, d.nodes[4].id, d.edges[4].id);
        ImGui::End();
        ImDrawList& b = *corv::testing::begin_full_window("b");
        Painter pb{&b, nullptr, 1.0f};
        paint_scene(pb, scene, vt, d.nodes[4].id, d.edges[4].id);
        ImGui::End();
        // Two empty lists would be equal as well; this makes sure that the view really shows part
        // of the drawing.
        ASSERT_GT(a.VtxBuffer.Size, 1000) << vt.zoom;
        ASSERT_EQ(a.VtxBuffer.Size, b.VtxBuffer.Size) << vt.zoom;
        for (int i = 0; i < a.VtxBuffer.Size; ++i) {
            ASSERT_EQ(a.VtxBuffer[i].pos.x, b.VtxBuffer[i].pos.x) << vt.zoom << " " << i;
            ASSERT_EQ(a.VtxBuffer[i].pos.y, b.VtxBuffer[i].pos.y) << vt.zoom << " " << i;
            ASSERT_EQ(a.VtxBuffer[i].col, b.VtxBuffer[i].col) << vt.zoom << " " << i;
        }
        ASSERT_EQ(a.IdxBuffer.Size, b.IdxBuffer.Size) << vt.zoom;
        for (int i = 0; i < a.IdxBuffer.Size; ++i) ASSERT_EQ(a.IdxBuffer[i], b.IdxBuffer[i]) << vt.zoom << " " << i;
        ImGui::EndFrame();
    }
    ImGui::DestroyContext();
}

// ---- frames ----

class CanvasFrame : public ::testing::Test {
protected:
    void SetUp() override {
        corv::testing::create_headless_context(ImVec2(800, 600));
        // ImGui asks for a positive time step once the first frame has passed.
        ImGui::GetIO().DeltaTime = 1.0f / 60.0f;
        app.start_page = false;
        // Language 1 is English. It is a global value, so it is set for every test here and cannot
        // carry over from one that switched it.
        UI_LANG.store(1);
    }
    void TearDown() override { ImGui::DestroyContext(); }

    // One frame with the pointer at `mouse` (none: unknown) and `input` applied.
    void frame(std::optional<Vec2> mouse = std::nullopt, const std::function<void(ImGuiIO&)>& input = {}) {
        // Everything a previous frame may have set is reset before `input` runs, so a wheel turn
        // or a held key lasts for one frame only. Both must happen before NewFrame, which reads
        // them.
        ImGuiIO& io = ImGui::GetIO();
        // -FLT_MAX in both coordinates is ImGui's mark for a pointer whose position is unknown.
        io.MousePos = mouse ? ImVec2(mouse->x, mouse->y) : ImVec2(-FLT_MAX, -FLT_MAX);
        io.MouseWheel = io.MouseWheelH = 0.0f;
        io.KeyCtrl = io.KeyShift = false;
        if (input) input(io);
        ImGui::NewFrame();
        // The window covers exactly the canvas area, so window, screen and canvas coordinates
        // agree. It leaves the wheel to the canvas instead of scrolling.
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(800, 600));
        ImGui::Begin("##central", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoScrollWithMouse);
        // The window owns the list. It stays readable after Render, until the window begins again
        // in the next frame, which is how tests can count vertices after this function has
        // returned.
        list = ImGui::GetWindowDrawList();
        canvas_ui(app, CANVAS);
        ImGui::End();
        ImGui::Render();
    }

    // Counts by the exact packed colour, alpha included. The rim of an anti-aliased shape has the
    // colour at alpha 0 and is not counted, so four means one plain rectangle.
    int vertices_of(ImU32 color) const {
        int n = 0;
        for (const ImDrawVert& v : list->VtxBuffer)
            if (v.col == color) ++n;
        return n;
    }

    // Position is the centre of the node. The text is empty so that no glyphs add vertices to the
    // counts.
    Id add(Shape shape, float cx, float cy, Role role = Role::Normal) {
        const Id id = add_node(app.doc, shape, cx, cy, "", default_style());
        // The new node is the last in the list, so its role can be set there before any frame sees
        // it.
        app.doc.nodes.back().role = role;
        return id;
    }

    // Replaces the whole view, so a fit left over from an earlier frame or from the defaults
    // cannot change the numbers a test relies on.
    void fixed_view(float zoom, Vec2 pan = {}) { app.view = view_at(zoom, pan); }

    AppState app;
    ImDrawList* list = nullptr;
};

// The nodes measure 140 × 64 around their centres, so together they reach from 100 - 70 = 30 to
// 1900 + 70 = 1970 across and from 100 - 32 = 68 to 700 + 32 = 732 down.
TEST_F(CanvasFrame, FitsTheDrawingOnTheFirstFrame) {
    add(Shape::Rect, 100, 100);
    add(Shape::Rect, 1900, 700);
    frame();
    View expected;
    expected.canvas_rect = CANVAS;
    fit_view(expected, Rect{{30, 68}, {1970, 732}});
    EXPECT_FALSE(app.view.fit_request);
    EXPECT_TRUE(app.view.keep_fitted);
    EXPECT_FLOAT_EQ(app.view.zoom, expected.zoom);
    EXPECT_FLOAT_EQ(app.view.pan.x, expected.pan.x);
    EXPECT_FLOAT_EQ(app.view.pan.y, expected.pan.y);
}

TEST_F(CanvasFrame, EmptyDocumentShowsTheHintInEitherLanguage) {
    UI_LANG.store(0);
    EXPECT_STREQ(empty_document_hint(),
                 "Form links anklicken oder hierher ziehen – oder doppelklicken für ein neues Element");
    UI_LANG.store(1);
    EXPECT_STREQ(empty_document_hint(), "Click or drag a shape from the left – or double-click for a new element");
    frame();
    // The hint is found by its colour. After a node is added, the same count must be zero, which
    // also shows that nothing else here uses that colour.
    EXPECT_GT(vertices_of(im_color(TEXT_MUTED)), 0);
    add(Shape::Rect, 0, 0);
    frame();
    EXPECT_EQ(vertices_of(im_color(TEXT_MUTED)), 0);
}

TEST_F(CanvasFrame, HoverKeepsTheNodeWhileOverItsConnectionHandle) {
    const Id a = add(Shape::Rect, 200, 200);  // box 130..270 × 168..232
    fixed_view(1.0f);
    // The first of these frames only creates the window. ImGui can report it as hovered from the
    // second one on.
    frame(Vec2{200, 200});
    frame(Vec2{200, 200});
    EXPECT_EQ(app.hovered, a);
    // The pointer is 18 points right of the box, where a test on the box alone would miss it. The
    // node must stay hovered, or its handle would vanish as soon as it was reached.
    frame(Vec2{270 + 18, 200});  // the Right handle, outside the node
    EXPECT_EQ(app.hovered, a);
    frame(Vec2{600, 500});
    EXPECT_EQ(app.hovered, std::nullopt);
    // Set by hand to show that a frame without a known pointer clears the value.
    app.hovered = a;
    frame(std::nullopt);
    EXPECT_EQ(app.hovered, std::nullopt);
    // While a gesture runs the value stays.
    app.hovered = a;
    app.drag = drag::Pan{};
    // The pointer is over empty canvas, where the value was cleared above. Here it is kept only
    // because the drag is active.
    frame(Vec2{600, 500});
    EXPECT_EQ(app.hovered, a);
}

TEST_F(CanvasFrame, WheelPansAndShiftTurnsItSideways) {
    add(Shape::Rect, 200, 200);
    fixed_view(1.0f, {10, 20});
    // Switched on so that the check below can see the wheel switch it off: a view moved by hand no
    // longer follows the fit.
    app.view.keep_fitted = true;
    frame(Vec2{400, 300});
    frame(Vec2{400, 300}, [](ImGuiIO& io) { io.MouseWheel = 1.0f; });
    EXPECT_EQ(app.view.pan, (Vec2{10, 20 + WHEEL_PAN_POINTS}));
    EXPECT_FALSE(app.view.keep_fitted);
    // A turn the other way with Shift changes x alone; y keeps what the first turn gave it.
    frame(Vec2{400, 300}, [](ImGuiIO& io) {
        io.MouseWheel = -1.0f;
        io.KeyShift = true;
    });
    EXPECT_EQ(app.view.pan, (Vec2{10 - WHEEL_PAN_POINTS, 20 + WHEEL_PAN_POINTS}));
    // Outside the canvas's window the wheel does nothing.
    frame(Vec2{900, 300}, [](ImGuiIO& io) { io.MouseWheel = 1.0f; });
    EXPECT_EQ(app.view.pan, (Vec2{10 - WHEEL_PAN_POINTS, 20 + WHEEL_PAN_POINTS}));
}

TEST_F(CanvasFrame, CtrlWheelZoomKeepsThePointUnderThePointer) {
    add(Shape::Rect, 200, 200);
    fixed_view(1.0f, {10, 20});
    const Vec2 pointer{317, 211};
    frame(pointer);
    // At zoom 1 with this pan the pointer is over document point (317 - 10, 211 - 20) = (307,
    // 191). Zooming has to adjust the pan so that the same point stays there.
    const Vec2 before = app.view.to_doc(pointer);
    frame(pointer, [](ImGuiIO& io) {
        io.MouseWheel = 2.0f;
        io.KeyCtrl = true;
    });
    // Two wheel steps multiply the zoom by the base twice, starting from 1.
    EXPECT_FLOAT_EQ(app.view.zoom, std::pow(WHEEL_ZOOM_BASE, 2.0f));
    const Vec2 after = app.view.to_doc(pointer);
    EXPECT_NEAR(after.x, before.x, 1e-3f);
    EXPECT_NEAR(after.y, before.y, 1e-3f);
}

TEST_F(CanvasFrame, ResizeHandlesOnlyForOneSelectedNodeThatIsNoMilestone) {
    const Id a = add(Shape::Rect, 200, 200);
    const Id b = add(Shape::Rect, 500, 200);
    const Id m = add(Shape::Circle, 400, 450, Role::Milestone);
    fixed_view(1.0f);
    // White is the fill of the resize handles, so any white vertex means that they were painted.
    const ImU32 white = im_color(WHITE);
    struct Case {
        std::vector<Id> selection;
        bool handles;
    };
    for (const Case& c : {Case{{a}, true}, Case{{a, b}, false}, Case{{m}, false}, Case{{}, false}}) {
        app.selection = c.selection;
        // The pointer rests far from the three nodes, so the handles depend on the selection and
        // not on hovering.
        frame(Vec2{700, 550});
        EXPECT_EQ(vertices_of(white) > 0, c.handles) << c.selection.size();
    }
    // The same selection showed handles in the first case. Editing the node's text alone must hide
    // them.
    app.selection = {a};
    app.text_edit.target = EditTarget::Node;
    app.text_edit.id = a;
    frame(Vec2{700, 550});
    EXPECT_EQ(vertices_of(white), 0);
}

TEST_F(CanvasFrame, NoConnectionHandlesBelowZoom035) {
    const Id a = add(Shape::Rect, 200, 200);
    app.selection = {a};
    // The colour is already premultiplied by its alpha, so it is converted without another
    // multiplication.
    const ImU32 handle = to_draw_color({17, 75, 126, 140});
    fixed_view(0.34f);
    frame(Vec2{790, 590});
    EXPECT_EQ(vertices_of(handle), 0);
    // The limit itself still shows the handles. The node is selected and the pointer far away, so
    // hovering plays no part.
    fixed_view(0.35f);
    frame(Vec2{790, 590});
    EXPECT_GT(vertices_of(handle), 0);
}

TEST_F(CanvasFrame, ZoomZeroPaintsAndHitsNothing) {
    const Id a = add(Shape::Rect, 200, 200);
    app.selection = {a};
    fixed_view(0.0f);
    // Preset so that the check can tell a cleared value from one that was never set. At zoom 0 all
    // document points fall together, and no element may count as hit.
    app.hovered = a;
    frame(Vec2{200, 200});
    frame(Vec2{200, 200});
    EXPECT_EQ(app.hovered, std::nullopt);
    EXPECT_EQ(vertices_of(im_color(DEFAULT_FILL)), 0);
    EXPECT_EQ(vertices_of(im_color(ACCENT)), 0);
    EXPECT_EQ(canvas_cursor_request(), std::nullopt);
}

TEST_F(CanvasFrame, CursorFollowsWhatIsUnderThePointer) {
    const Id a = add(Shape::Rect, 200, 200);
    fixed_view(1.0f);
    // Two frames again: the cursor request depends on the window being hovered.
    frame(Vec2{200, 200});
    frame(Vec2{200, 200});
    EXPECT_EQ(canvas_cursor_request(), CanvasCursor::Move);
    app.selection = {a};
    // This point is the corner of the box itself, where both the node and its handle could answer.
    // With the node selected the handle wins.
    frame(Vec2{270, 232});  // the BottomRight resize handle
    EXPECT_EQ(canvas_cursor_request(), CanvasCursor::ResizeNWSE);
    // During a connect drag the cursor no longer depends on what lies below: the pointer is over
    // empty canvas, which gives no request once the drag has ended.
    app.drag = drag::Connect{a, Side::Right};
    frame(Vec2{600, 500});
    EXPECT_EQ(canvas_cursor_request(), CanvasCursor::Crosshair);
    app.drag = drag::None{};
    frame(Vec2{600, 500});
    EXPECT_EQ(canvas_cursor_request(), std::nullopt);
}

// The extent of a stroke of this width through the corners of r: where an
// outline on r itself lies.
Rect stroke_extent(const Rect& r, float width, ImDrawListFlags flags) {
    ImDrawList scratch(ImGui::GetDrawListSharedData());
    scratch._ResetForNewFrame();
    // The flags must be those of the list being measured: anti-aliasing adds a rim beyond the
    // stroke, and the two extents match only if both have it.
    scratch.Flags = flags;
    // A list outside any window has no clip rectangle or texture yet; both are pushed before
    // anything is drawn.
    scratch.PushClipRectFullScreen();
    scratch.PushTextureID(ImGui::GetIO().Fonts->TexID);
    const ImVec2 corners[] = {{r.min.x, r.min.y}, {r.max.x, r.min.y}, {r.max.x, r.max.y}, {r.min.x, r.max.y}};
    scratch.AddPolyline(corners, 4, IM_COL32_WHITE, ImDrawFlags_Closed, width);
    // Starts inside out, so the first vertex sets all four sides.
    Rect e{{1e30f, 1e30f}, {-1e30f, -1e30f}};
    for (const ImDrawVert& v : scratch.VtxBuffer) {
        e.min = {std::min(e.min.x, v.pos.x), std::min(e.min.y, v.pos.y)};
        e.max = {std::max(e.max.x, v.pos.x), std::max(e.max.y, v.pos.y)};
    }
    return e;
}

TEST_F(CanvasFrame, OutlinesLieWhereTheyAreMeant) {
    app.settings.grid = false;
    const Id a = add(Shape::Rect, 200, 200);  // box 130..270 × 168..232
    const Id b = add(Shape::Rect, 600, 200);
    fixed_view(1.0f);
    const ImU32 accent = im_color(ACCENT);
    // Takes the extent of everything in the accent colour left of `below_x`. That limit keeps the
    // second node, whose box starts at 530, out of the measurement.
    const auto accent_extent = [&](float below_x) {
        Rect e{{1e30f, 1e30f}, {-1e30f, -1e30f}};
        for (const ImDrawVert& v : list->VtxBuffer)
            // The rim of an anti-aliased stroke is the colour at alpha 0.
            if ((v.col & ~IM_COL32_A_MASK) == (accent & ~IM_COL32_A_MASK) && v.pos.x < below_x) {
                e.min = {std::min(e.min.x, v.pos.x), std::min(e.min.y, v.pos.y)};
                e.max = {std::max(e.max.x, v.pos.x), std::max(e.max.y, v.pos.y)};
            }
        return e;
    };
    const auto expect_near = [](const Rect& got, const Rect& want, const char* what) {
        EXPECT_NEAR(got.min.x, want.min.x, 1e-3f) << what;
        EXPECT_NEAR(got.min.y, want.min.y, 1e-3f) << what;
        EXPECT_NEAR(got.max.x, want.max.x, 1e-3f) << what;
        EXPECT_NEAR(got.max.y, want.max.y, 1e-3f) << what;
    };
    // Two selected nodes (no resize handles): the box grown by 3, outlined 1.5.
    app.selection = {a, b};
    frame(Vec2{790, 590});
    // The box 130..270 × 168..232 grown by 3 is 127..273 × 165..235. Comparing with a drawn stroke
    // of the same width spares the test from knowing how far ImGui's stroke reaches.
    expect_near(accent_extent(400), stroke_extent({{127, 165}, {273, 235}}, 1.5f, list->Flags), "selection");
    // One selected node: its handles, 8 × 8 on the corners, outlined 1.5.
    app.selection = {a};
    frame(Vec2{790, 590});
    // Handles of 8 × 8 reach 4 beyond the corners: 130 - 4 = 126 and 270 + 4 = 274.
    expect_near(accent_extent(400), stroke_extent({{126, 164}, {274, 236}}, 1.5f, list->Flags), "handles");
    // The rubber band, outlined 1.
    app.selection.clear();
    app.drag = drag::RubberBand{{300, 300}};
    frame(Vec2{450, 420});
    expect_near(accent_extent(800), stroke_extent({{300, 300}, {450, 420}}, 1.0f, list->Flags), "rubber band");
    // The ends of the selected connector: circles of radius 4, outlined 1.5.
    app.drag = drag::None{};
    app.doc.edges.push_back(Edge{});
    app.doc.edges.back().id = app.doc.next_id++;
    app.doc.edges.back().from = a;
    app.doc.edges.back().to = b;
    app.selected_edge = app.doc.edges.back().id;
    frame(Vec2{790, 590});
    const Route r = *edge_route(app.doc, app.doc.edges.back());
    const Vec2 end = r.front();
    // The limit keeps only the ring at the start of the route, beside node a; the ring at the
    // other end lies far to the right.
    const Rect ring = accent_extent(end.x + 10);
    const Rect square = stroke_extent({{end.x - 4, end.y - 4}, {end.x + 4, end.y + 4}}, 1.5f, list->Flags);
    // (The ring's joins stand out a little further than a square's sides.)
    EXPECT_NEAR(ring.min.y, square.min.y, 0.05f);
    EXPECT_NEAR(ring.max.y, square.max.y, 0.05f);
    app.selected_edge.reset();
    // The target of a new connector, grown by 4 and outlined 2.
    app.drag = drag::Connect{b, Side::Left};
    frame(Vec2{200, 200});
    expect_near(accent_extent(300), stroke_extent({{126, 164}, {274, 236}}, 2.0f, list->Flags), "connect target");
}

TEST_F(CanvasFrame, AFarSelectedNodePaintsFinitely) {
    const Id a = add(Shape::Rect, 2e38f, 100);
    app.doc.edges.push_back(Edge{});
    Edge& e = app.doc.edges.back();
    e.id = app.doc.next_id++;
    e.from = e.to = a;
    e.label = "loop";
    e.style.font_size = 12.0f;
    e.style.width = 1.5f;
    e.style.color = DEFAULT_STROKE;
    app.selection = {a};
    app.selected_edge = e.id;
    for (const float zoom : {0.1f, 1.0f, 5.0f}) {
        // The pan brings the node towards the middle of the canvas by cancelling a huge product.
        // At zoom 5 that product is 1e39, above the largest float of about 3.4e38, so the pan
        // itself becomes infinite and the painters must still leave only finite vertices.
        fixed_view(zoom, {400 - 2e38f * zoom, 300 - 100 * zoom});
        frame(Vec2{400, 300});
        for (const ImDrawVert& v : list->VtxBuffer)
            ASSERT_TRUE(std::isfinite(v.pos.x) && std::isfinite(v.pos.y)) << zoom << " " << std::hex << v.col;
    }
}

TEST_F(CanvasFrame, NodesBelowThreePixelsBecomeOneRectangle) {
    add(Shape::Cloud, 200, 200);  // 150 × 100 units
    fixed_view(0.015f, {400, 300});  // 2.25 × 1.5 points
    app.settings.grid = false;
    frame(Vec2{790, 590});
    const Node& n = app.doc.nodes.front();
    // The colour depends on the zoom. At zoom 1 the outline's share is 2.5 %, so red becomes 207 -
    // 0.025 × (207 - 69) = 203.55, rounded to 204.
    const PaintColor c = lod_node_color(n, 0.015f);
    EXPECT_EQ(vertices_of(to_draw_color(c)), 4);
    // Fill and outline mix by the share the outline would cover.
    EXPECT_NE(c, premultiply(n.style.fill));
    // At zoom 1: (150 + 100) × 1.5 of 150 × 100 is 2.5 % outline; #cfd8dc to #455a64.
    EXPECT_EQ(lod_node_color(n, 1.0f), (PaintColor{204, 213, 217, 255}));
    // Now the rectangle's colour must be gone and the fill must have more than four vertices, as
    // the cloud's curved outline needs.
    fixed_view(0.1f, {400, 300});  // 15 × 10 points: the shape itself
    frame(Vec2{790, 590});
    EXPECT_EQ(vertices_of(to_draw_color(c)), 0);
    EXPECT_GT(vertices_of(im_color(DEFAULT_FILL)), 4);
}

// A box whose size overflows at the zoom has no outline share to speak of
// (infinity over infinity): it shows its fill.
TEST(LodNodeColor, InfiniteBoxIsItsFill) {
    Node n;
    n.style = default_style();
    // 3e38 × 2 is already beyond the float range, so width and height are infinite at both zooms.
    n.w = n.h = 3e38f;
    for (const float zoom : {2.0f, 5.0f})
        EXPECT_EQ(lod_node_color(n, zoom), premultiply(n.style.fill)) << zoom;
}

TEST_F(CanvasFrame, NodesBelowThreePixelsKeepTheirText) {
    // Text is not bound to the box: a tiny node's large text still reads,
    // and a long node's text seen from far is still its bar.
    app.settings.grid = false;
    const ImU32 text = im_color(TEXT_DARK);
    // At sizes too small to read, a text is replaced by a bar in its own colour at 35 %, which
    // tells it apart from real glyphs.
    const ImU32 bar = to_draw_color(fade(premultiply(TEXT_DARK), 0.35f));
    add_node(app.doc, Shape::Ellipse, 200, 200, "Hi", default_style());
    Node& n = app.doc.nodes.back();
    n.w = n.h = 2.0f;  // 2 × 2 points at zoom 1, text 14 points
    fixed_view(1.0f);
    frame(Vec2{790, 590});
    // The node itself is a single rectangle, while the check after it finds glyphs in the text
    // colour: the two are decided separately.
    EXPECT_EQ(vertices_of(to_draw_color(lod_node_color(n, 1.0f))), 4);
    const int painted = vertices_of(text);
    EXPECT_GT(painted, 0);
    app.text_edit.target = EditTarget::Node;  // the editor shows the text instead: once
    app.text_edit.id = n.id;
    frame(Vec2{790, 590});
    // The same count as before means one copy of the text. If the canvas painted it as well as the
    // editor, the number would double.
    EXPECT_EQ(vertices_of(text), painted);
    // Closes the editor, so that the canvas is responsible for the text again.
    app.text_edit = {};

    n.w = 150.0f;
    n.h = 100.0f;
    fixed_view(0.015f, {400, 300});  // 2.25 × 1.5 points, text 0.21 points
    frame(Vec2{790, 590});
    // The text of 14 × 0.015 = 0.21 points is one rectangle in the bar's colour, hence four
    // vertices.
    EXPECT_EQ(vertices_of(bar), 4);
}

}  // namespace
}  // namespace corv
