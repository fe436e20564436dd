/*
 * Paints small documents into an ImGui draw list and judges the result by its vertices: how many
 * there are, their colours and their positions. No pixels are rasterized. Most tests compare
 * counts between two paints, clearing the buffers in between, so that a difference can be traced
 * to one node, label or connector. The last test feeds extreme coordinates and widths through the
 * document and scene painters to check that the output stays finite and bounded.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "tests/model/doc_test_support.h"
#include "app/ui/canvas/canvas_paint.h"
#include "app/ui/canvas/canvas_scene.h"
#include "app/ui/canvas/paint_doc.h"
#include "tests/app/ui/headless_imgui.h"
#include "model/doc_ops.h"

namespace corv {
namespace {

// Painted nodes carry the default style; 100 × 50 unless told otherwise.
Node node(Id id, Shape shape, float x, float y, float w = 100, float h = 50) {
    Node n = doc_test::shaped_node(id, shape, x, y, w, h);
    n.style = default_style();
    return n;
}

// Painted connectors are grey with an arrow head.
Edge edge(Id id, Id from, Id to, std::string label = {}) {
    Edge e = doc_test::straight_edge(id, from, to, std::move(label));
    e.style.color = {69, 90, 100, 255};
    e.style.arrow_end = true;
    return e;
}

// Supplies a painter on the frame's draw list and helpers to inspect what it left there. Vertices
// pile up over successive paint calls until reset() is called.
class PaintDoc : public testing::HeadlessFrame {
protected:
    Painter painter() { return Painter{list, nullptr, 1.0f}; }
    // Empties the vertex and index buffers so that the next count starts from zero. Anything
    // needed from an earlier paint has to be copied or counted before this.
    void reset() {
        list->VtxBuffer.clear();
        list->IdxBuffer.clear();
    }
    // Compares packed colours exactly, so a blended or differently rounded colour does not match.
    bool has_color(ImU32 col) const {
        for (const ImDrawVert& v : list->VtxBuffer)
            if (v.col == col) return true;
        return false;
    }
    // Document units equal screen points in this view, which lets the tests read clip distances
    // straight from node coordinates.
    const ViewTransform unit{{0, 0}, 1.0f};
};

TEST_F(PaintDoc, ConnectorToAMissingNodeDrawsNothing) {
    Doc doc;
    doc.nodes = {node(1, Shape::Rect, 0, 0)};
    doc.edges = {edge(5, 1, 99, "label")};
    Painter p = painter();
    // The connector has a label and an override colour, but without its target node neither line
    // nor label may appear.
    paint_edge(p, doc, doc.edges[0], unit, premultiply({255, 0, 0, 255}));
    EXPECT_EQ(vertices(), 0);
    doc.nodes.clear();
    paint_doc(p, doc, unit, std::nullopt, std::nullopt);
    EXPECT_EQ(vertices(), 0);
}

TEST_F(PaintDoc, InvisibleNodePartsDrawNothing) {
    Painter p = painter();
    Node n = node(1, Shape::Cylinder, 10, 10);
    n.style.fill.a = 0;
    n.style.stroke_width = 0;  // no outline and no lip
    n.style.shadow = true;     // no shadow under a transparent fill
    paint_node(p, n, unit, true);
    EXPECT_EQ(vertices(), 0);
    // The fill is still transparent, so the vertices counted now can only come from the stroke.
    // This shows that the zero above was due to the style and not to a skipped node.
    n.style.stroke_width = 1;
    paint_node(p, n, unit, true);
    EXPECT_GT(vertices(), 0);
}

TEST_F(PaintDoc, NothingThroughAnEmptyView) {
    Doc doc;
    doc.nodes = {node(1, Shape::Rect, 0, 0), node(2, Shape::Rect, 300, 0)};
    doc.edges = {edge(5, 1, 2, "x")};
    Painter p = painter();
    // Zero and negative zoom are both tried on the document painter and on the single node and
    // connector painters, since each can be called directly.
    for (float zoom : {0.0f, -1.0f}) {
        const ViewTransform v{{0, 0}, zoom};
        paint_doc(p, doc, v, std::nullopt, std::nullopt);
        paint_node(p, doc.nodes[0], v, true);
        paint_edge(p, doc, doc.edges[0], v, premultiply({255, 0, 0, 255}));
    }
    EXPECT_EQ(vertices(), 0);
}

TEST_F(PaintDoc, ZeroWidthConnectorIsStillDrawn) {
    Doc doc;
    doc.nodes = {node(1, Shape::Rect, 0, 0), node(2, Shape::Rect, 300, 0)};
    doc.edges = {edge(5, 1, 2)};
    doc.edges[0].style.width = 0;
    Painter p = painter();
    paint_edge(p, doc, doc.edges[0], unit, std::nullopt);
    EXPECT_GT(vertices(), 0);
}

TEST_F(PaintDoc, PersonFigureInTheTextColourWithoutOutline) {
    Painter p = painter();
    Node n = node(1, Shape::Person, 10, 10, 200, 64);
    // With the outline invisible, the figure cannot borrow its colour from the stroke and has to
    // use the text colour.
    n.style.stroke.a = 0;
    n.style.text = {35, 38, 43, 255};
    paint_node(p, n, unit, false);
    // 85 % of the text colour, given to the draw list in straight alpha.
    EXPECT_TRUE(has_color(IM_COL32(35, 38, 43, 217)));
}

TEST_F(PaintDoc, FarNodesAreSkippedTheirConnectorIsNot) {
    Doc doc;
    // Both nodes are thousands of points off the screen, but the line between them crosses the
    // view at a height of about 125.
    doc.nodes = {node(1, Shape::Rect, -5000, 100), node(2, Shape::Rect, 5000, 100)};
    doc.edges = {edge(5, 1, 2)};
    Painter p = painter();
    paint_edge(p, doc, doc.edges[0], unit, std::nullopt);
    const int edge_only = vertices();
    EXPECT_GT(edge_only, 0);
    reset();
    paint_doc(p, doc, unit, std::nullopt, std::nullopt);
    // Equal counts mean that the two nodes added no vertices at all.
    EXPECT_EQ(vertices(), edge_only);
    // A connector wholly outside the view leaves nothing either.
    for (Node& n : doc.nodes.edit()) n.y = 5000;
    reset();
    paint_doc(p, doc, unit, std::nullopt, std::nullopt);
    EXPECT_EQ(vertices(), 0);
}

TEST_F(PaintDoc, NodeCullingUsesTheEightPointMargin) {
    Doc doc;
    doc.nodes = {node(1, Shape::Rect, 807, 100)};  // grown left edge 799 reaches the clip
    Painter p = painter();
    paint_doc(p, doc, unit, std::nullopt, std::nullopt);
    EXPECT_GT(vertices(), 0);
    reset();
    // Now the grown left edge is at 808.5 - 8 = 800.5, just past the view's right edge at 800, so
    // the node is dropped.
    doc.nodes[0].x = 808.5f;
    paint_doc(p, doc, unit, std::nullopt, std::nullopt);
    EXPECT_EQ(vertices(), 0);
}

TEST_F(PaintDoc, KeptGeometryPaintsTheSame) {
    Doc doc;
    doc.nodes = {node(1, Shape::Rect, 0, 0), node(2, Shape::Star, 300, 200), node(3, Shape::Ellipse, 50, 400)};
    // Connector 7 points to a missing node, so the kept geometry also has to cope with an entry
    // that cannot be drawn.
    doc.edges = {edge(5, 1, 2, "one\ntwo"), edge(6, 2, 3, "three"), edge(7, 3, 99, "gone")};
    doc.edges[1].style.routing = Routing::Orthogonal;
    doc.edges[1].style.dashed = true;
    Painter p = painter();
    const ViewTransform view{{20, 10}, 0.8f};
    paint_doc(p, doc, view, Id{1}, Id{6});
    // This is a copy because reset() empties the buffer it comes from.
    const std::vector<ImDrawVert> fresh(list->VtxBuffer.begin(), list->VtxBuffer.end());
    reset();
    const DocGeometry geometry = build_doc_geometry(doc);
    paint_doc(p, doc, view, Id{1}, Id{6}, &geometry);
    ASSERT_EQ(vertices(), static_cast<int>(fresh.size()));
    for (std::size_t i = 0; i < fresh.size(); ++i) {
        // Positions are compared exactly and not with a tolerance: painting from kept geometry
        // must give the same floats as computing it afresh.
        EXPECT_EQ(list->VtxBuffer[i].pos.x, fresh[i].pos.x);
        EXPECT_EQ(list->VtxBuffer[i].pos.y, fresh[i].pos.y);
        EXPECT_EQ(list->VtxBuffer[i].col, fresh[i].col);
    }
}

TEST_F(PaintDoc, BlankLabelGetsItsBoxButNoText) {
    Doc doc;
    doc.nodes = {node(1, Shape::Rect, 0, 0), node(2, Shape::Rect, 300, 0)};
    doc.edges = {edge(5, 1, 2)};
    Painter p = painter();
    paint_doc(p, doc, unit, std::nullopt, std::nullopt);
    const int without = vertices();
    reset();
    // Spaces count as a label for the box but produce no glyphs, so the difference to the
    // unlabelled paint is the box alone.
    doc.edges[0].label = "   ";
    paint_doc(p, doc, unit, std::nullopt, std::nullopt);
    const int blank = vertices();
    reset();
    // A reference box with the same corner radius. Its size need not match the label's, because
    // the vertex count comes from the rounded corners.
    list->AddRectFilled({0, 0}, {30, 20}, IM_COL32_WHITE, 4.0f);
    EXPECT_EQ(blank - without, vertices());
    reset();
    doc.edges[0].label = "Yes";
    paint_doc(p, doc, unit, std::nullopt, std::nullopt);
    EXPECT_GT(vertices(), blank);
    reset();
    paint_doc(p, doc, unit, std::nullopt, Id{5});  // the label being edited is left out
    EXPECT_EQ(vertices(), without);
}

TEST_F(PaintDoc, FittedPreview) {
    Painter p = painter();
    // An empty document has no bounds to fit and must leave the draw list untouched.
    paint_doc_fitted(p, Doc{}, {{0, 0}, {400, 400}}, 1.0f);
    EXPECT_EQ(vertices(), 0);

    Doc doc;
    doc.nodes = {node(1, Shape::Rect, 0, 0, 20, 10)};
    // Without an outline the outermost vertices belong to the fill, so the measured extent is that
    // of the node's box.
    doc.nodes[0].style.stroke_width = 0;
    // The rectangle has room for a zoom of 400 / 20 = 20, so it is the limit of 2 that decides the
    // size here.
    paint_doc_fitted(p, doc, {{0, 0}, {400, 400}}, 2.0f);
    // An assertion, because without vertices lo and hi would keep their start values and the
    // checks below would mean nothing.
    ASSERT_GT(vertices(), 0);
    float lo = 1e9f, hi = -1e9f;
    for (const ImDrawVert& v : list->VtxBuffer) {
        lo = std::min(lo, v.pos.x);
        hi = std::max(hi, v.pos.x);
    }
    // 20 units at the largest zoom 2, centred, plus the half-point rim.
    EXPECT_NEAR(lo, 200 - 20, 1.0f);
    EXPECT_NEAR(hi, 200 + 20, 1.0f);
    // The preview clips to its rectangle.
    EXPECT_TRUE(std::any_of(list->CmdBuffer.begin(), list->CmdBuffer.end(), [](const ImDrawCmd& c) {
        // In an ImGui clip rectangle z and w are the right and bottom edges, not a width and
        // height.
        return c.ElemCount > 0 && c.ClipRect.z == 400.0f && c.ClipRect.w == 400.0f;
    }));
}

TEST_F(PaintDoc, ShapeIcons) {
    Painter p = painter();
    // An icon box without area draws nothing, even with an opaque fill.
    paint_shape_icon(p, Shape::Rect, {{0, 0}, {0, 0}}, premultiply({10, 20, 30, 255}));
    EXPECT_EQ(vertices(), 0);
    // A transparent fill leaves the outline.
    paint_shape_icon(p, Shape::Star, {{0, 0}, {48, 48}}, PaintColor{});
    EXPECT_GT(vertices(), 0);
    EXPECT_TRUE(has_color(to_draw_color(premultiply({84, 110, 122, 255}))));
    reset();
    // The Text icon is the "Aa" glyphs only.
    paint_shape_icon(p, Shape::Text, {{0, 0}, {48, 48}}, premultiply({10, 20, 30, 255}));
    EXPECT_GT(vertices(), 0);
    // The fill colour passed in must not show up in any vertex, so no background shape is drawn
    // behind the letters.
    for (const ImDrawVert& v : list->VtxBuffer) EXPECT_EQ(v.col, to_draw_color(premultiply({84, 110, 122, 255})));
}

// Documents the reader takes whose geometry overflows on the screen or
// whose dash walk is enormous: every painter leaves only finite vertices,
// and not too many of them.
TEST_F(PaintDoc, EveryDocumentPaintsFinitelyAndBoundedly) {
    struct Case {
        const char* what;
        std::function<Doc()> make;
        Vec2 look_at;  // document point put in the middle of the view
    };
    const auto far_loop = [] {
        Doc d;
        // 2e38 still fits into a float, whose limit is about 3.4e38, but at zoom 5 the screen
        // position would be 1e39 and overflow to infinity.
        d.nodes = {node(1, Shape::Rect, 2e38f, 100)};
        d.edges = {edge(5, 1, 1, "loop")};
        return d;
    };
    const auto far_pair = [](Routing routing) {
        return [routing] {
            Doc d;
            // The distance between these nodes overflows even before any zoom: from -3e38 to 3e38
            // is 6e38. The first node's right edge comes out at 0, near the point looked at.
            d.nodes = {node(1, Shape::Ellipse, -3e38f, 0, 3e38f, 50), node(2, Shape::Cloud, 3e38f, 100)};
            d.edges = {edge(5, 1, 2, "far apart")};
            d.edges[0].style.routing = routing;
            d.edges[0].style.dashed = true;
            return d;
        };
    };
    const auto wide_dashes = [] {
        Doc d;
        d.nodes = {node(1, Shape::Rect, 0, 0), node(2, Shape::Rect, 300, 200)};
        d.edges = {edge(5, 1, 2, "wide")};
        // The width is negative as well as huge, so both its sign and its size reach the dash and
        // arrowhead code.
        d.edges[0].style.width = -1e8f;
        d.edges[0].style.dashed = true;
        return d;
    };
    const Case cases[] = {
        {"a far node with a labelled loop", far_loop, {2e38f, 100}},
        {"two far nodes, straight", far_pair(Routing::Straight), {0, 50}},
        {"two far nodes, orthogonal", far_pair(Routing::Orthogonal), {0, 50}},
        {"two far nodes, curved", far_pair(Routing::Curved), {0, 50}},
        {"a dashed connector of width -1e8 with an arrowhead", wide_dashes, {150, 100}},
    };
    for (const Case& c : cases) {
        const Doc doc = c.make();
        // The scene and the geometry are built once per case and reused for all six views, as
        // neither takes a view.
        const CanvasScene scene = build_scene(doc);
        const DocGeometry geometry = build_doc_geometry(doc);
        for (const float zoom : {0.1f, 1.0f, 5.0f}) {
            // The first view keeps a plain pan and leaves far nodes off the screen; the second
            // moves the chosen point to the middle at (400, 300), where the pan itself can become
            // enormous.
            for (const ViewTransform view : {ViewTransform{{400, 300}, zoom},
                                             ViewTransform{Vec2{400, 300} - c.look_at * zoom, zoom}}) {
                Painter p = painter();
                // Clearing here makes the limit below apply to the five paint calls of a single
                // view together.
                reset();
                paint_doc(p, doc, view, std::nullopt, std::nullopt);
                paint_doc(p, doc, view, std::nullopt, std::nullopt, &geometry);
                paint_edge(p, doc, doc.edges[0], view, premultiply({255, 0, 0, 255}));
                paint_scene(p, scene, view, std::nullopt, std::nullopt);
                paint_scene_edge(p, scene, 0, view, premultiply({255, 0, 0, 255}));
                EXPECT_LT(vertices(), 200000) << c.what << " at " << zoom;
                // The assertion stops at the first bad vertex instead of reporting thousands of
                // them.
                for (const ImDrawVert& v : list->VtxBuffer)
                    ASSERT_TRUE(std::isfinite(v.pos.x) && std::isfinite(v.pos.y)) << c.what << " at " << zoom;
            }
        }
    }
}

}  // namespace
}  // namespace corv
