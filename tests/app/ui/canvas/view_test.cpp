/*
 * Checks the arithmetic that places a document on the canvas: the mapping between document and
 * screen, fitting, zooming about an anchor, wheel scrolling and scrolling nodes into view. All of
 * it works on the pan, zoom and canvas rectangle of a View, together with two flags: fit_request
 * asks for one fit at the next fit_step, and keep_fitted lets a resize raise that request again. A
 * canvas rectangle must be set before fitting or scrolling into view has an effect. Expected
 * values are worked out by hand from these rules.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "tests/model/doc_test_support.h"
#include "app/ui/canvas/view.h"
#include "model/types.h"

namespace corv {
namespace {

using doc_test::box_node;

// Builds a document from nodes alone. Edges have to be added separately by the tests that need
// them.
Doc doc_of(std::initializer_list<Node> nodes) {
    Doc doc;
    doc.nodes = nodes;
    return doc;
}

// Gives a view as it stands once a canvas is known. Zoom 1, pan (0, 0) and both fit flags set are
// kept from the defaults, so a test that wants no pending fit has to clear it.
View drawn_view(Rect canvas) {
    View v;
    v.canvas_rect = canvas;
    return v;
}

// Compares each part with the small tolerance of a float comparison, since fitted and anchored
// pans come out of divisions. The text names the table row that failed.
void expect_vec(Vec2 got, Vec2 want, const char* what) {
    EXPECT_FLOAT_EQ(got.x, want.x) << what;
    EXPECT_FLOAT_EQ(got.y, want.y) << what;
}

// The screen position is the canvas corner plus the pan plus the document position times the zoom.
// For x that is 100 + 10 + 5 * 2 = 120, and for y it is 50 - 20 + 5 * 2 = 40.
TEST(View, MappingsAreInverse) {
    View v = drawn_view({{100, 50}, {900, 650}});
    v.pan = {10, -20};
    v.zoom = 2.0f;
    EXPECT_EQ(v.to_screen({5, 5}), (Vec2{120, 40}));
    EXPECT_EQ(v.to_doc({120, 40}), (Vec2{5, 5}));
}

TEST(ViewFit, StartValuesFitTheFirstFrame) {
    View v;
    EXPECT_EQ(v.zoom, 1.0f);
    EXPECT_TRUE(v.fit_request);
    EXPECT_TRUE(v.keep_fitted);
    // A rectangle that isn't finite marks a canvas that has not been drawn yet.
    EXPECT_FALSE(std::isfinite(v.canvas_rect.min.x));
}

TEST(ViewFit, Cases) {
    // The pan is relative to the canvas corner, so moving the canvas without resizing it leaves
    // the expected pan unchanged.
    struct FitCase {
        const char* name;
        Rect canvas;
        Doc doc;
        float zoom;
        Vec2 pan;
    };
    // The fit leaves 40 points free on each side, so a canvas of 800 by 600 offers 720 by 520. The
    // wide drawing gets 720 / 2000 = 0.36, and its pan is 400 - 1000 * 0.36 = 40 and 300 - 50 *
    // 0.36 = 282. The node of size 0 keeps its own position as the centre: 400 - 10 * 1.25 =
    // 387.5.
    const FitCase cases[] = {
        {"empty document: zoom 1, origin at the centre", {{0, 0}, {800, 600}}, Doc{}, 1.0f, {400, 300}},
        {"empty document on a moved canvas", {{200, 100}, {1000, 700}}, Doc{}, 1.0f, {400, 300}},
        {"small node is not magnified beyond 1.25", {{0, 0}, {800, 600}},
         doc_of({box_node(1, 0, 0, 100, 50)}), 1.25f, {337.5f, 268.75f}},
        {"wide drawing fitted by its width, centred vertically", {{10, 20}, {810, 620}},
         doc_of({box_node(1, 0, 0, 2000, 100)}), 0.36f, {40, 282}},
        {"huge drawing below the user minimum", {{0, 0}, {800, 600}},
         doc_of({box_node(1, 0, 0, 100000, 100)}), 0.0072f, {400 - 50000 * 0.0072f, 300 - 50 * 0.0072f}},
        {"zero-size node counts as one unit", {{0, 0}, {800, 600}}, doc_of({box_node(1, 10, 10, 0, 0)}),
         1.25f, {387.5f, 287.5f}},
    };
    for (const FitCase& c : cases) {
        View v = drawn_view(c.canvas);
        // Odd starting values show that the fit replaces zoom and pan instead of adjusting them.
        v.zoom = 3.0f;
        v.pan = {-5, -5};
        fit_step(v, c.doc);
        EXPECT_FLOAT_EQ(v.zoom, c.zoom) << c.name;
        expect_vec(v.pan, c.pan, c.name);
        EXPECT_FALSE(v.fit_request) << c.name;
        // A fit uses up its request but leaves the view following later resizes.
        EXPECT_TRUE(v.keep_fitted) << c.name;
    }
}

// The condition that must survive any input: a finite zoom above 0, which to_doc can divide by,
// and a finite pan. A NaN zoom also fails, because it compares false with 0.
bool view_is_sound(const View& v) {
    return v.zoom > 0.0f && std::isfinite(v.zoom) && std::isfinite(v.pan.x) && std::isfinite(v.pan.y);
}

// Coordinates near the float limit overflow as soon as two of them are added in float: 3e38 + 3e38
// is above the largest float of about 3.4e38. The view is carried from one group of steps to the
// next, so later ones start from whatever extreme state the earlier ones left.
TEST(ViewFit, DocumentsFarOutStayFiniteThroughFitAndEveryZoomStep) {
    constexpr float TOP = std::numeric_limits<float>::max();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The three edges use different routings, so the extent is worked out along different paths.
    // In the document with a single node, two of them name a node 2 that isn't there, and that
    // must do no harm either.
    Edge link = doc_test::straight_edge(100, 1, 2, "label");
    Edge loop = doc_test::straight_edge(101, 1, 1, "loop");
    loop.style.routing = Routing::Curved;
    Edge bent = doc_test::straight_edge(102, 2, 1);
    bent.style.routing = Routing::Orthogonal;
    struct FarCase {
        const char* name;
        Doc doc;
    };
    const auto with_edges = [&](Doc d) {
        d.edges = {link, loop, bent};
        return d;
    };
    const FarCase cases[] = {
        {"x 3e38, w 3e38", doc_of({box_node(1, 3e38f, 0, 3e38f, 50)})},
        {"nodes at -3e38 and 3e38, connected",
         with_edges(doc_of({box_node(1, -3e38f, -3e38f, 100, 50), box_node(2, 3e38f, 3e38f, 100, 50)}))},
        {"the largest floats, their sums infinite",
         with_edges(doc_of({box_node(1, TOP, TOP, TOP, TOP), box_node(2, -TOP, -TOP, TOP, TOP)}))},
        {"a labelled self-loop at 2e38", with_edges(doc_of({box_node(1, 2e38f, 2e38f, 140, 64)}))},
        {"a small node far out", doc_of({box_node(1, 3e38f, -3e38f, 1, 1)})},
    };
    for (const FarCase& c : cases) {
        SCOPED_TRACE(c.name);
        View v = drawn_view({{0, 0}, {1280, 800}});
        fit_step(v, c.doc);
        ASSERT_TRUE(view_is_sound(v)) << v.zoom << " " << v.pan.x << " " << v.pan.y;
        // The fitted drawing lies on the canvas.
        const std::optional<WideRect> b = diagram_extent(c.doc);
        ASSERT_TRUE(b);
        // These four checks ask for an overlap with the canvas, not for the drawing to lie wholly
        // inside it.
        EXPECT_LT(v.pan.x + b->min_x * v.zoom, 1280.0);
        EXPECT_GT(v.pan.x + b->max_x * v.zoom, 0.0);
        EXPECT_LT(v.pan.y + b->min_y * v.zoom, 800.0);
        EXPECT_GT(v.pan.y + b->max_y * v.zoom, 0.0);
        // Zooming in step by step to the limit and out again, at the centre,
        // at corners and at a pointer far off; odd factors from the toolkit.
        const std::optional<Vec2> anchors[] = {std::nullopt, Vec2{0, 0}, Vec2{1280, 800}, Vec2{-1e30f, 1e30f}};
        for (int step = 0; step < 60; ++step) {
            // The factor 0.8 is the inverse of 1.25, so the second half undoes the first apart
            // from the limits. The anchor changes with every step, which makes the pan take large
            // corrections.
            const float factor = step < 30 ? 1.25f : 0.8f;
            wheel_step(v, factor, {0, 0}, false, anchors[step % 4]);
            ASSERT_TRUE(view_is_sound(v)) << "step " << step;
        }
        // None of these is a usable zoom factor as it stands, and each of them must still leave a
        // sound view.
        for (const float factor : {0.0f, inf, nan, -1.0f, 1e30f}) {
            wheel_step(v, factor, {0, 0}, false, Vec2{640, 400});
            ASSERT_TRUE(view_is_sound(v)) << "factor " << factor;
        }
        // A factor of 1 means no zoom, so the delta is used for panning. Adding the largest float
        // twice in a row would make the pan infinite if nothing held it back.
        for (const Vec2 delta : {Vec2{TOP, TOP}, Vec2{TOP, -TOP}, Vec2{nan, 3}, Vec2{-inf, 0}}) {
            wheel_step(v, 1.0f, delta, false, Vec2{640, 400});
            wheel_step(v, 1.0f, delta, true, Vec2{640, 400});
            ASSERT_TRUE(view_is_sound(v));
        }
        for (const Node& n : c.doc.nodes) {
            const Id id = n.id;
            // The pan left by the scrolling above may be extreme, and bringing a node back from
            // there must not overflow.
            scroll_into_view(v, c.doc, std::span<const Id>(&id, 1));
            ASSERT_TRUE(view_is_sound(v));
        }
        // A new fit has to recover from any state reached so far.
        v.fit_request = true;
        fit_step(v, c.doc);
        ASSERT_TRUE(view_is_sound(v));
    }
}

TEST(ViewFit, OnlyWhenRequested) {
    View v = drawn_view({{0, 0}, {800, 600}});
    v.fit_request = false;
    v.zoom = 2.0f;
    // With a request this node would be fitted at 1.25, so a zoom of 2 shows that the call did
    // nothing.
    fit_step(v, doc_of({box_node(1, 0, 0, 100, 50)}));
    EXPECT_EQ(v.zoom, 2.0f);
}

TEST(ViewFit, CanvasSmallerThanItsMarginsKeepsAPositiveZoom) {
    // Inner size -30 x -50 is taken as 1 x 1 point.
    View v = drawn_view({{0, 0}, {50, 30}});
    // With 1 point available, the height decides: 1 / 200 = 0.005, smaller than 1 / 100 from the
    // width.
    fit_step(v, doc_of({box_node(1, 0, 0, 100, 200)}));
    EXPECT_FLOAT_EQ(v.zoom, 0.005f);
    EXPECT_TRUE(std::isfinite(v.pan.x) && std::isfinite(v.pan.y));
    // The drawing is still centred on the canvas.
    expect_vec(v.to_screen({50, 100}), {25, 15}, "centre");
    // Later zooming works from there.
    set_zoom(v, v.zoom * 1.2f);
    EXPECT_EQ(v.zoom, ZOOM_MIN);
    EXPECT_TRUE(std::isfinite(v.pan.x) && std::isfinite(v.pan.y));
}

// The request stays pending instead of being used up, so the fit happens once a canvas rectangle
// is known.
TEST(ViewFit, WaitsForTheFirstCanvasFrame) {
    View v;
    fit_step(v, doc_of({box_node(1, 0, 0, 100, 50)}));
    EXPECT_TRUE(v.fit_request);
    EXPECT_EQ(v.zoom, 1.0f);
    EXPECT_EQ(v.pan, (Vec2{0, 0}));
}

// update_canvas_rect only raises the request, and fit_step carries it out. The width decides both
// times: 720 / 1000 = 0.72 at first, then 1000 / 1000 = 1 on the wider canvas, where the height
// would allow 1.04.
TEST(ViewKeepFitted, ResizeRefitsOnlyWhileKeptFitted) {
    const Doc doc = doc_of({box_node(1, 0, 0, 1000, 500)});
    View v;
    update_canvas_rect(v, {{0, 0}, {800, 600}});
    fit_step(v, doc);
    EXPECT_FLOAT_EQ(v.zoom, 0.72f);

    // Moving without resizing is no refit.
    update_canvas_rect(v, {{50, 50}, {850, 650}});
    EXPECT_FALSE(v.fit_request);

    update_canvas_rect(v, {{0, 0}, {1080, 600}});
    EXPECT_TRUE(v.fit_request);
    fit_step(v, doc);
    EXPECT_FLOAT_EQ(v.zoom, 1.0f);

    // After one wheel step the view stays where the user left it.
    wheel_step(v, 1.0f, {0, -40}, false, Vec2{100, 100});
    EXPECT_FALSE(v.keep_fitted);
    update_canvas_rect(v, {{0, 0}, {800, 600}});
    EXPECT_FALSE(v.fit_request);
    EXPECT_FLOAT_EQ(v.zoom, 1.0f);
}

TEST(SetZoom, ClampsAndKeepsTheAnchoredPoint) {
    struct ZoomCase {
        const char* name;
        float zoom;
        std::optional<Vec2> anchor;
        float want;
    };
    const ZoomCase cases[] = {
        {"below the minimum", 0.05f, std::nullopt, 0.1f},
        {"above the maximum", 7.0f, std::nullopt, 5.0f},
        {"in range at an anchor", 2.0f, Vec2{100, 100}, 2.0f},
        {"zoom out at an anchor", 0.5f, Vec2{700, 20}, 0.5f},
    };
    for (const ZoomCase& c : cases) {
        View v = drawn_view({{100, 50}, {900, 650}});
        v.pan = {10, 20};
        v.zoom = 1.5f;
        // Without an anchor the canvas centre is used: (100 + 900) / 2 = 500 and (50 + 650) / 2 =
        // 350.
        const Vec2 anchor = c.anchor.value_or(Vec2{500, 350});
        // The document point has to be taken before the zoom changes. It must be found under the
        // same screen point afterwards, also when the zoom was clamped, so the pan has to follow
        // from the clamped value.
        const Vec2 under = v.to_doc(anchor);
        set_zoom(v, c.zoom, c.anchor);
        EXPECT_EQ(v.zoom, c.want) << c.name;
        expect_vec(v.to_screen(under), anchor, c.name);
        // Zooming by hand cancels a pending fit, which would otherwise overwrite the chosen zoom
        // in the next step.
        EXPECT_FALSE(v.fit_request) << c.name;
        EXPECT_FALSE(v.keep_fitted) << c.name;
    }
}

// The zoom is taken over and the first fit is dropped, but no anchor is applied, not even one that
// was given. Working with the infinite rectangle could turn the pan into NaN.
TEST(SetZoom, BeforeTheFirstCanvasFrameKeepsThePan) {
    // The empty canvas rectangle has no centre; the pan stays a number.
    for (const std::optional<Vec2> anchor : {std::optional<Vec2>{}, std::optional<Vec2>{Vec2{10, 10}}}) {
        View v;
        set_zoom(v, 1.2f, anchor);
        EXPECT_EQ(v.zoom, 1.2f);
        EXPECT_EQ(v.pan, (Vec2{0, 0}));
        EXPECT_FALSE(v.fit_request);
        EXPECT_FALSE(v.keep_fitted);
    }
}

TEST(WheelStep, ZoomFactorWinsOverScrolling) {
    View v = drawn_view({{0, 0}, {800, 600}});
    v.pan = {10, 20};
    const Vec2 pointer{200, 150};
    const Vec2 under = v.to_doc(pointer);
    // The delta of 30 must have no effect, since panning by it would shift the document point away
    // from the pointer.
    wheel_step(v, 1.5f, {0, 30}, false, pointer);
    EXPECT_EQ(v.zoom, 1.5f);
    expect_vec(v.to_screen(under), pointer, "point under the pointer");
    EXPECT_FALSE(v.fit_request);
    EXPECT_FALSE(v.keep_fitted);

    // Without a pointer position the canvas centre is the anchor; the limit holds.
    const Vec2 centre_doc = v.to_doc({400, 300});
    // The product 1.5 * 10 = 15 is above the limit, so the zoom ends at ZOOM_MAX with the centre
    // still in place.
    wheel_step(v, 10.0f, {0, 0}, false, std::nullopt);
    EXPECT_EQ(v.zoom, ZOOM_MAX);
    expect_vec(v.to_screen(centre_doc), {400, 300}, "canvas centre");
}

TEST(WheelStep, ScrollPans) {
    struct ScrollCase {
        const char* name;
        Vec2 delta;
        bool shift;
        Vec2 pan;
        bool keep_fitted;
    };
    // The delta is added to the pan of (10, 20). Shift swaps the direction only when the
    // horizontal part is 0, so that a device that scrolls both ways keeps its own directions.
    const ScrollCase cases[] = {
        {"vertical wheel", {0, 30}, false, {10, 50}, false},
        {"shift turns it sideways", {0, 30}, true, {40, 20}, false},
        {"horizontal delta pans by both parts even with shift", {5, 30}, true, {15, 50}, false},
        {"two-axis scroll", {-7, -3}, false, {3, 17}, false},
        {"no delta changes nothing", {0, 0}, true, {10, 20}, true},
    };
    for (const ScrollCase& c : cases) {
        View v = drawn_view({{0, 0}, {800, 600}});
        v.pan = {10, 20};
        v.fit_request = true;
        wheel_step(v, 1.0f, c.delta, c.shift, Vec2{100, 100});
        EXPECT_EQ(v.pan, c.pan) << c.name;
        EXPECT_EQ(v.keep_fitted, c.keep_fitted) << c.name;
        // Scrolling leaves a pending fit alone, unlike zooming, which cancels it.
        EXPECT_TRUE(v.fit_request) << c.name;
        EXPECT_EQ(v.zoom, 1.0f) << c.name;
    }
}

TEST(ScrollIntoView, PansJustEnough) {
    const Doc doc = doc_of({box_node(1, 100, 100, 100, 50), box_node(2, 750, 100, 100, 50),
                            box_node(3, 0, 0, 100, 50), box_node(4, 900, 0, 100, 50),
                            box_node(5, 100, 580, 100, 50)});
    struct ScrollCase {
        const char* name;
        std::vector<Id> ids;
        Vec2 pan_before;
        Vec2 pan_after;
    };
    // A margin of 30 points is kept, so boxes must lie between 30 and 770 across and 30 and 570
    // down. Node 2 ends at 850 and moves by 770 - 850 = -80; node 5 ends at 630 and moves by 570 -
    // 630 = -60. Nodes 3 and 4 together are 1000 wide, more than the 740 available, so their left
    // edge goes to 30.
    const ScrollCase cases[] = {
        {"already visible", {1}, {0, 0}, {0, 0}},
        {"exactly on the margin", {1}, {-70, -70}, {-70, -70}},
        {"beyond the right edge", {2}, {0, 0}, {-80, 0}},
        {"beyond the bottom edge", {5}, {0, 0}, {0, -60}},
        {"beyond the top-left corner", {1}, {-100, -120}, {-70, -70}},
        {"wider than the canvas: left edge wins", {3, 4}, {-500, 100}, {30, 100}},
        {"unknown ids", {77}, {-500, -500}, {-500, -500}},
        {"no ids", {}, {-500, -500}, {-500, -500}},
    };
    for (const ScrollCase& c : cases) {
        View v = drawn_view({{0, 0}, {800, 600}});
        v.pan = c.pan_before;
        v.fit_request = false;
        scroll_into_view(v, doc, c.ids);
        EXPECT_EQ(v.pan, c.pan_after) << c.name;
        EXPECT_EQ(v.zoom, 1.0f) << c.name;
        EXPECT_FALSE(v.fit_request) << c.name;
        // Unlike the wheel, this pan doesn't count as the user taking over the view.
        EXPECT_TRUE(v.keep_fitted) << c.name;
    }
}

// The margin is measured on the screen and doesn't grow with the zoom. The right limit is 500 - 30
// = 470, so the pan changes by 470 - 900 = -430. The top edge at 130 already lies exactly on its
// margin, so y stays.
TEST(ScrollIntoView, ZoomedCanvasUsesScreenPoints) {
    const Doc doc = doc_of({box_node(1, 300, 0, 100, 50)});
    View v = drawn_view({{100, 100}, {500, 400}});
    v.zoom = 2.0f;
    v.pan = {0, 30};
    const Id ids[] = {1};
    scroll_into_view(v, doc, ids);
    // Screen box (700, 130)-(900, 230) moves left until its right edge is at 470;
    // its left edge would then be at 270, inside the margin.
    EXPECT_EQ(v.pan, (Vec2{-430, 30}));
}

// The node is far outside any usual canvas, so an unchanged pan shows that the call was skipped
// and not that the node was already visible.
TEST(ScrollIntoView, NothingBeforeTheCanvasWasDrawn) {
    const Doc doc = doc_of({box_node(1, 5000, 5000, 100, 50)});
    View v;
    const Id ids[] = {1};
    scroll_into_view(v, doc, ids);
    EXPECT_EQ(v.pan, (Vec2{0, 0}));
}

}  // namespace
}  // namespace corv
