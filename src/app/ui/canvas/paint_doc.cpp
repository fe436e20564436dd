/*
 * Turns nodes, connectors and labels from document units into draw-list calls through a
 * ViewTransform. In paint_doc later passes cover earlier ones, so a node hides the connector
 * running under it while labels stay on top. paint_node does not test the clip itself; paint_doc
 * does that before calling it. The fitted preview and the tile icon only work out a view and then
 * hand over to paint_doc and paint_node. Colours are premultiplied before they reach a drawing
 * primitive.
 */
#include "app/ui/canvas/paint_doc.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

#include "app/ui/ui_fonts.h"
#include "model/colors.h"
#include "model/hit_test.h"
#include "model/route_bounds.h"
#include "model/shape_geometry.h"
#include "model/triangulate.h"

namespace corv {

namespace {

constexpr PaintColor SHADOW{0, 0, 0, 40};
// Premultiplied already: white at alpha 235 has 235 in every channel.
constexpr PaintColor LABEL_BACKGROUND{235, 235, 235, 235};
constexpr float LABEL_TEXT_INSET = 4.0f;

std::vector<Vec2> to_screen(const ViewTransform& view, std::span<const Vec2> pts) {
    std::vector<Vec2> out;
    out.reserve(pts.size());
    for (Vec2 p : pts) out.push_back(view.to_screen(p));
    return out;
}

void fill_triangle(Painter& painter, Vec2 a, Vec2 b, Vec2 c, PaintColor color) {
    // One bad corner drops the whole triangle, so no vertex that is infinite or not a number
    // enters the draw list.
    if (color.transparent() || !finite(a) || !finite(b) || !finite(c)) return;
    painter.list->AddTriangleFilled({a.x, a.y}, {b.x, b.y}, {c.x, c.y}, to_draw_color(color));
}


void paint_route(Painter& painter, const Edge& edge, const Route& route, const ViewTransform& view,
                 std::optional<PaintColor> highlight) {
    const EdgeStyle& st = edge.style;
    if (highlight && route.size() >= 2) {
        // The halo reaches 3 screen points beyond the scaled line width on either side: width 2 at
        // zoom 1.5 gives 3 + 6 = 9. It is painted first so that the line and the arrowheads lie on
        // top of it.
        const float w = st.width * view.zoom + 6.0f;
        const PaintColor halo = fade(*highlight, 0.35f);
        if (w > 0.0f && !halo.transparent())
            paint_path(painter, to_screen(view, route), false, {w, halo}, false);
    }
    const PaintColor color = premultiply(st.color);
    // Only the line follows the shortened route. The arrowheads below take tip and direction from
    // the full one, so their tips stay at the real route ends.
    const Route line = shorten_for_arrows(route, st);
    paint_path(painter, to_screen(view, line), false, {std::max(st.width * view.zoom, 0.7f), color},
               st.dashed);
    // An arrowhead needs two points for its direction, and n - 2 would wrap around for a single
    // one.
    if (route.size() < 2) return;
    const std::size_t n = route.size();
    if (st.arrow_end) {
        const ArrowHead h = arrow_head(route[n - 1], route[n - 2], st.width);
        fill_triangle(painter, view.to_screen(h.tip), view.to_screen(h.left),
                      view.to_screen(h.right), color);
    }
    if (st.arrow_start) {
        const ArrowHead h = arrow_head(route[0], route[1], st.width);
        fill_triangle(painter, view.to_screen(h.tip), view.to_screen(h.left),
                      view.to_screen(h.right), color);
    }
}

void paint_label(Painter& painter, const Edge& edge, const Rect& box, const ViewTransform& view,
                 float radius) {
    const Rect s = view.to_screen(box);
    const Rect clip = painter.clip();
    // Label text stays inside its box but for glyph overhang.
    const float m = edge.style.font_size * view.zoom * 0.5f + 2.0f;
    // With font size 12 at zoom 2 the margin m is 14 points, so a label is dropped only when its
    // box is more than that outside the clip.
    if (s.max.x + m < clip.min.x || s.min.x - m > clip.max.x || s.max.y + m < clip.min.y ||
        s.min.y - m > clip.max.y)
        return;
    fill_rect(*painter.list, s, to_draw_color(LABEL_BACKGROUND), radius);
    const Rect text_box{{box.min.x + LABEL_TEXT_INSET, box.min.y},
                        {box.max.x - LABEL_TEXT_INSET, box.max.y}};
    paint_text(painter, view, edge.label, text_box, edge.style.font_size, false,
               premultiply(edge.style.color), false);
}

}  // namespace

bool edge_may_show(const Rect& clip, const Rect& bounds, const Edge& edge, const ViewTransform& view,
                   bool halo) {
    const EdgeStyle& st = edge.style;
    // Half the painted line width, with the same floor of 0.7 as in paint_route. Width 2 at zoom 1
    // gives 1; a halo raises it to (2 + 6) / 2 = 4, and the rim below makes 6. Wider lines or
    // halos in paint_route need the same change here, or connectors vanish while their edge is
    // still in view.
    float m = std::max(st.width * view.zoom, 0.7f) * 0.5f;
    if (halo) m = std::max(m, (st.width * view.zoom + 6.0f) * 0.5f);
    // An arrowhead corner lies L behind the tip and 0.45 L to the side, so sqrt(1 + 0.2025), about
    // 1.097 L, away from it; 1.1 rounds that up.
    if (st.arrow_end || st.arrow_start) m += 1.1f * std::abs(arrow_length(st.width)) * view.zoom;
    m += 2.0f;  // anti-aliasing rim
    const Rect s = view.to_screen(bounds);
    // Written so that a value that is not a number keeps the connector.
    return !(s.max.x + m < clip.min.x || s.min.x - m > clip.max.x || s.max.y + m < clip.min.y ||
             s.min.y - m > clip.max.y);
}

void paint_node(Painter& painter, const Node& node, const ViewTransform& view, bool draw_text) {
    if (!view.usable()) return;
    const Style& st = node.style;
    const Rect box = node_box(node);
    const std::vector<Vec2> outline = to_screen(view, shape_outline(node.shape, box));
    const bool convex = is_fan_shape(node.shape);
    const PaintColor fill = premultiply(st.fill);
    // A shape without a fill gets no shadow, as it would show through the middle. The offset is 3
    // document units and so grows with the zoom.
    if (st.shadow && !fill.transparent()) {
        std::vector<Vec2> shadow = outline;
        const float dy = 3.0f * view.zoom;
        for (Vec2& p : shadow) p.y += dy;
        fill_polygon(painter, shadow, SHADOW, convex);
    }
    fill_polygon(painter, outline, fill, convex);

    // A width of 0 or less means no outline and stays 0. A positive one is kept at 0.6 points or
    // more: width 1 at zoom 0.25 is drawn at 0.6.
    const float width = st.stroke_width > 0.0f ? std::max(st.stroke_width * view.zoom, 0.6f) : 0.0f;
    const PaintColor stroke = premultiply(st.stroke);
    paint_path(painter, outline, true, {width, stroke}, st.dashed);
    // Inner lines share the outline's width and colour but stay solid even when the outline is
    // dashed.
    if (width > 0.0f && !stroke.transparent())
        for (const Polyline& line : shape_decorations(node.shape, box))
            if (line.size() >= 2) paint_path(painter, to_screen(view, line), false, {width, stroke}, false);

    if (node.shape == Shape::Person) {
        // Without a visible outline the figure falls back to the text colour, so that a
        // transparent stroke does not make it disappear.
        const PaintColor figure = fade(stroke.transparent() ? premultiply(st.text) : stroke, 0.85f);
        for (const Polygon& part : person_parts(node.shape, box))
            fill_polygon(painter, to_screen(view, part), figure, true);
    }
    if (draw_text)
        paint_text(painter, view, node.text, shape_text_box(node.shape, box), st.font_size, st.bold,
                   premultiply(st.text), node.shape == Shape::Person);
}

void paint_edge(Painter& painter, const Doc& doc, const Edge& edge, const ViewTransform& view,
                std::optional<PaintColor> highlight) {
    if (!view.usable()) return;
    const std::optional<Route> route = edge_route(doc, edge);
    if (!route || route->empty()) return;
    // A highlighted connector is tested with the halo's wider margin, so it is not dropped while
    // only its halo reaches into view.
    if (!edge_may_show(painter.clip(), route_bounds(*route), edge, view, highlight.has_value())) return;
    paint_route(painter, edge, *route, view, highlight);
}

void paint_doc(Painter& painter, const Doc& doc, const ViewTransform& view,
               std::optional<Id> text_skipped, std::optional<Id> label_skipped,
               const DocGeometry* geometry) {
    if (!view.usable()) return;
    const Rect clip = painter.clip();
    // Declared outside the if because index refers to it until the end of the function; it stays
    // empty when geometry is given.
    std::optional<NodeIndex> own_index;
    if (!geometry) own_index.emplace(doc.nodes);
    const NodeIndex& index = geometry ? geometry->index : *own_index;
    const auto route_of = [&](std::size_t i) -> std::optional<Route> {
        if (geometry) return geometry->routes[i];
        return edge_route(doc, index, doc.edges[i]);
    };

    for (std::size_t i = 0; i < doc.edges.size(); ++i) {
        const Edge& e = doc.edges[i];
        // Cached entries are found by the connector's position in doc.edges. Geometry built from
        // another state of the document would pair routes with the wrong connectors or be read
        // past its end.
        if (geometry) {
            const std::optional<Route>& r = geometry->routes[i];
            if (!r || r->empty() || !edge_may_show(painter.clip(), geometry->route_bounds[i], e, view, false))
                continue;
            paint_route(painter, e, *r, view, std::nullopt);
        } else {
            const std::optional<Route> r = edge_route(doc, index, e);
            if (!r || r->empty() || !edge_may_show(painter.clip(), route_bounds(*r), e, view, false)) continue;
            paint_route(painter, e, *r, view, std::nullopt);
        }
    }

    for (const Node& n : doc.nodes) {
        const Vec2 a = view.to_screen(Vec2{n.x, n.y});
        const Vec2 b = view.to_screen(Vec2{n.x + n.w, n.y + n.h});
        const Rect grown{{a.x - NODE_CULL_MARGIN, a.y - NODE_CULL_MARGIN},
                         {b.x + NODE_CULL_MARGIN, b.y + NODE_CULL_MARGIN}};
        if (!reaches_into(grown, clip)) continue;
        // The skipped node loses only its text; its shape is still painted.
        paint_node(painter, n, view, !(text_skipped && *text_skipped == n.id));
    }

    if (doc.edges.empty()) return;
    // One corner radius serves every label: 4 document units rounded to whole points, so zoom 1.3
    // gives 5.2 and then 5.
    const float radius = std::clamp(std::round(4.0f * view.zoom), 0.0f, 255.0f);
    for (std::size_t i = 0; i < doc.edges.size(); ++i) {
        const Edge& e = doc.edges[i];
        if (e.label.empty() || (label_skipped && *label_skipped == e.id)) continue;
        if (geometry) {
            if (geometry->label_boxes[i]) paint_label(painter, e, *geometry->label_boxes[i], view, radius);
            continue;
        }
        // Without cached geometry the route is worked out a second time, since the first pass
        // keeps none.
        const std::optional<Route> r = route_of(i);
        if (!r || r->empty()) continue;
        paint_label(painter, e, edge_label_box(e.label, e.style.font_size, route_half_point(*r)), view,
                    radius);
    }
}

void paint_doc_fitted(Painter& painter, const Doc& doc, const Rect& rect, float max_zoom) {
    const std::optional<Rect> bounds = diagram_bounds(doc);
    if (!bounds) return;
    const ViewTransform view = fitted_transform(*bounds, rect, max_zoom);
    if (!view.usable()) return;
    // The last argument intersects the rectangle with the clip already in force, so a preview
    // cannot paint beyond the panel around it. The early returns stand before the push, which
    // keeps push and pop paired.
    painter.list->PushClipRect({rect.min.x, rect.min.y}, {rect.max.x, rect.max.y}, true);
    paint_doc(painter, doc, view, std::nullopt, std::nullopt);
    painter.list->PopClipRect();
}

void paint_shape_icon(Painter& painter, Shape shape, const Rect& rect, PaintColor fill) {
    const ShapeIcon icon = shape_icon(shape, rect, fill);
    if (!icon.view.usable()) return;
    // The node is painted without text, so the text shape gets its sample letters separately
    // below.
    paint_node(painter, icon.node, icon.view, false);
    if (shape != Shape::Text) return;
    const float size = 0.6f * rect.height();
    // The proportional family whatever font the caller has pushed.
    ImFont* font = ui_font(FontFamily::Proportional, size);
    if (!font) font = ImGui::GetFont();
    const float toolkit_size = toolkit_text_size(font, size);
    const ImVec2 extent = font->CalcTextSizeA(toolkit_size, FLT_MAX, 0.0f, "Aa");
    const Vec2 c = rect.center();
    if (!finite(c) || !std::isfinite(size)) return;
    painter.list->AddText(font, toolkit_size, {c.x - extent.x * 0.5f, c.y - extent.y * 0.5f},
                          to_draw_color(premultiply(PRIMARY)), "Aa");
}

}  // namespace corv
