#include "app/ui/canvas/canvas_paint.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

#include "app/ui/canvas/paint_doc.h"
#include "model/triangulate.h"

namespace corv {

namespace {

constexpr PaintColor SHADOW{0, 0, 0, 40};
constexpr PaintColor LABEL_BACKGROUND{235, 235, 235, 235};
constexpr float LABEL_TEXT_INSET = 4.0f;

// Document points to screen points; with merge > 0 a point closer than
// `merge` (screen points, per axis) to the last one kept is dropped, the
// last point of an open line always kept.
void to_screen(const ViewTransform& view, std::span<const Vec2> pts, float merge, bool closed,
               std::vector<Vec2>& out) {
    out.clear();
    out.reserve(pts.size());
    for (Vec2 p : pts) {
        const Vec2 s = view.to_screen(p);
        if (merge > 0.0f && !out.empty() && std::abs(s.x - out.back().x) < merge &&
            std::abs(s.y - out.back().y) < merge)
            continue;
        out.push_back(s);
    }
    if (merge <= 0.0f || pts.empty()) return;
    const Vec2 last = view.to_screen(pts.back());
    if (closed) {
        while (out.size() > 3 && std::abs(out.back().x - out.front().x) < merge &&
               std::abs(out.back().y - out.front().y) < merge)
            out.pop_back();
    } else if (!(out.back() == last)) {
        if (out.size() > 1) out.back() = last;
        else out.push_back(last);
    }
}

// Whether a box of this size on the screen (in pixels) is small enough to
// draw its curves with fewer points.
bool small_on_screen(float w, float h, float zoom, float ppp) {
    return std::max(std::abs(w), std::abs(h)) * zoom * ppp < LOD_SIMPLIFY_PIXELS;
}

struct Scratch {
    std::vector<Vec2> a, b;
    std::vector<ImVec2> im, im_shadow, im_line;
};

float merge_distance(const Painter& painter) { return LOD_MERGE_PIXELS / painter.pixels_per_point; }

void arrow(Painter& painter, const ViewTransform& view, Vec2 tip, Vec2 before, float width, ImU32 col) {
    const ArrowHead h = arrow_head(tip, before, width);
    const Vec2 t = view.to_screen(h.tip), l = view.to_screen(h.left), r = view.to_screen(h.right);
    if (!finite(t) || !finite(l) || !finite(r)) return;
    painter.list->AddTriangleFilled({t.x, t.y}, {l.x, l.y}, {r.x, r.y}, col);
}

void paint_edge_at(Painter& painter, const Edge& e, const SceneEdge& s, const ViewTransform& view,
                   std::optional<PaintColor> highlight, const Rect& clip, Scratch& scratch) {
    if (!s.route || s.route->empty() || !edge_may_show(clip, s.bounds, e, view, highlight.has_value()))
        return;
    const Route& route = *s.route;
    const EdgeStyle& st = e.style;
    const float merge = merge_distance(painter);
    if (highlight && route.size() >= 2) {
        const float w = st.width * view.zoom + 6.0f;
        const PaintColor halo = fade(*highlight, 0.35f);
        if (w > 0.0f && !halo.transparent()) {
            to_screen(view, route, merge, false, scratch.a);
            paint_path(painter, scratch.a, false, {w, halo}, false);
        }
    }
    const PaintColor color = premultiply(st.color);
    const float width = std::max(st.width * view.zoom, 0.7f);
    if (st.dashed) {
        to_screen(view, s.line, 0.0f, false, scratch.a);
        paint_path(painter, scratch.a, false, {width, color}, true);
    } else if (width > 0.0f && !color.transparent()) {
        to_screen(view, s.line, merge, false, scratch.a);
        if (small_on_screen(s.bounds.width(), s.bounds.height(), view.zoom, painter.pixels_per_point))
            simplify_polyline(scratch.a, LOD_DEVIATION_PIXELS / painter.pixels_per_point, false);
        if (scratch.a.size() >= 2 && all_finite(scratch.a)) {
            scratch.im.resize(scratch.a.size());
            for (std::size_t i = 0; i < scratch.a.size(); ++i) scratch.im[i] = {scratch.a[i].x, scratch.a[i].y};
            painter.list->AddPolyline(scratch.im.data(), static_cast<int>(scratch.im.size()),
                                      to_draw_color(color), ImDrawFlags_None, width);
        }
    }
    const std::size_t n = route.size();
    if (n < 2 || color.transparent()) return;
    if (std::abs(arrow_length(st.width)) * view.zoom * painter.pixels_per_point < LOD_ARROW_PIXELS) return;
    const ImU32 col = to_draw_color(color);
    if (st.arrow_end) arrow(painter, view, route[n - 1], route[n - 2], st.width, col);
    if (st.arrow_start) arrow(painter, view, route[0], route[1], st.width, col);
}

// Points closer than `merge` (document units, per axis) to the last kept
// one dropped, and the last ones closer than that to the first.
const NodeLod& node_lod(const SceneNode& s, bool convex, float merge, float tol) {
    NodeLod& lod = s.lod;
    // `tol` follows from the zoom as `merge` does, for a node of a given size.
    if (lod.merge == merge) return lod;
    lod.merge = merge;
    lod.outline.clear();
    for (Vec2 p : s.outline) {
        if (!lod.outline.empty() && std::abs(p.x - lod.outline.back().x) < merge &&
            std::abs(p.y - lod.outline.back().y) < merge)
            continue;
        lod.outline.push_back(p);
    }
    while (lod.outline.size() > 3 && std::abs(lod.outline.back().x - lod.outline.front().x) < merge &&
           std::abs(lod.outline.back().y - lod.outline.front().y) < merge)
        lod.outline.pop_back();
    lod.stroke.clear();
    const std::size_t merged = lod.outline.size();
    if (tol > 0.0f) lod.stroke = lod.outline;
    simplify_polyline(lod.outline, tol, true);
    if (lod.outline.size() == merged) lod.stroke = Polygon{};
    float area = 0.0f;
    for (std::size_t i = 0; i < lod.outline.size(); ++i) {
        const Vec2 a = lod.outline[i], b = lod.outline[(i + 1) % lod.outline.size()];
        area += a.x * b.y - b.x * a.y;
    }
    lod.reversed = area < 0.0f;
    if (lod.reversed) std::reverse(lod.outline.begin(), lod.outline.end());
    lod.triangles = convex ? std::vector<Triangle>{} : ear_clip_triangles(lod.outline);
    return lod;
}

bool all_finite(std::span<const ImVec2> pts) {
    for (ImVec2 p : pts)
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
    return true;
}

void fill_lod(Painter& painter, const NodeLod& lod, std::span<const ImVec2> pts, bool convex, PaintColor color) {
    if (color.transparent() || pts.size() < 3 || !all_finite(pts)) return;
    const ImU32 col = to_draw_color(color);
    ImDrawList& list = *painter.list;
    if (convex) {
        list.AddConvexPolyFilled(pts.data(), static_cast<int>(pts.size()), col);
        return;
    }
    if (lod.triangles.empty()) return;
    list.PrimReserve(static_cast<int>(lod.triangles.size() * 3), static_cast<int>(pts.size()));
    const ImDrawIdx base = static_cast<ImDrawIdx>(list._VtxCurrentIdx);
    const ImVec2 uv = ImGui::GetFontTexUvWhitePixel();
    for (ImVec2 p : pts) list.PrimWriteVtx(p, uv, col);
    for (const Triangle& t : lod.triangles)
        for (std::uint32_t i : t) list.PrimWriteIdx(static_cast<ImDrawIdx>(base + i));
}

void paint_node_at(Painter& painter, const Node& node, const SceneNode& s, const ViewTransform& view,
                   bool draw_text, Scratch& scratch) {
    const Style& st = node.style;
    const float merge = merge_distance(painter);
    const bool convex = is_fan_shape(node.shape);
    const PaintColor fill = premultiply(st.fill);
    const bool small = small_on_screen(node.w, node.h, view.zoom, painter.pixels_per_point);
    const float tol = small ? LOD_DEVIATION_PIXELS / painter.pixels_per_point : 0.0f;  // screen points
    const NodeLod& lod = node_lod(s, convex, merge / view.zoom, tol / view.zoom);
    std::vector<ImVec2>& pts = scratch.im;
    pts.clear();
    for (Vec2 p : lod.outline) {
        const Vec2 q = view.to_screen(p);
        pts.push_back({q.x, q.y});
    }
    // A shadow moved by less than LOD_SHADOW_PIXELS shows as a sliver below
    // the outline of at most a few percent of its faint colour.
    if (st.shadow && !fill.transparent() && 3.0f * view.zoom * painter.pixels_per_point >= LOD_SHADOW_PIXELS) {
        scratch.im_shadow = pts;
        const float dy = 3.0f * view.zoom;
        for (ImVec2& p : scratch.im_shadow) p.y += dy;
        fill_lod(painter, lod, scratch.im_shadow, convex, SHADOW);
    }
    fill_lod(painter, lod, pts, convex, fill);

    const float width = st.stroke_width > 0.0f ? std::max(st.stroke_width * view.zoom, 0.6f) : 0.0f;
    const PaintColor stroke = premultiply(st.stroke);
    if (st.dashed) {
        // The dash pattern walks the outline as it is.
        to_screen(view, s.outline, 0.0f, true, scratch.b);
        paint_path(painter, scratch.b, true, {width, stroke}, true);
    } else if (width > 0.0f && !stroke.transparent() && pts.size() >= 2 && all_finite(std::span<const ImVec2>(pts))) {
        // Thin strokes show their joins: the outline keeps its merged points.
        std::vector<ImVec2>* line = &pts;
        if (!lod.stroke.empty()) {
            scratch.im_line.clear();
            for (Vec2 p : lod.stroke) {
                const Vec2 q = view.to_screen(p);
                scratch.im_line.push_back({q.x, q.y});
            }
            if (all_finite(std::span<const ImVec2>(scratch.im_line))) line = &scratch.im_line;
        }
        painter.list->AddPolyline(line->data(), static_cast<int>(line->size()), to_draw_color(stroke),
                                  ImDrawFlags_Closed, width);
    }
    if (width > 0.0f && !stroke.transparent())
        for (const Polyline& line : s.decorations) {
            if (line.size() < 2) continue;
            to_screen(view, line, merge, false, scratch.b);
            simplify_polyline(scratch.b, tol, false);
            paint_path(painter, scratch.b, false, {width, stroke}, false);
        }
    if (node.shape == Shape::Person) {
        const PaintColor figure = fade(stroke.transparent() ? premultiply(st.text) : stroke, 0.85f);
        for (const Polygon& part : s.person_parts) {
            to_screen(view, part, merge, true, scratch.b);
            simplify_polyline(scratch.b, tol, true);
            fill_polygon(painter, scratch.b, figure, true);
        }
    }
    if (draw_text)
        paint_text(painter, view, node.text, s.text_box, st.font_size, st.bold, premultiply(st.text),
                   node.shape == Shape::Person);
}

void paint_label(Painter& painter, const Edge& edge, const Rect& box, const ViewTransform& view,
                 float radius, const Rect& clip) {
    const Rect s = view.to_screen(box);
    const float m = edge.style.font_size * view.zoom * 0.5f + 2.0f;
    if (s.max.x + m < clip.min.x || s.min.x - m > clip.max.x || s.max.y + m < clip.min.y ||
        s.min.y - m > clip.max.y)
        return;
    fill_rect(*painter.list, s, to_draw_color(LABEL_BACKGROUND), radius);
    const Rect text_box{{box.min.x + LABEL_TEXT_INSET, box.min.y}, {box.max.x - LABEL_TEXT_INSET, box.max.y}};
    paint_text(painter, view, edge.label, text_box, edge.style.font_size, false, premultiply(edge.style.color),
               false);
}

std::uint8_t mix(std::uint8_t a, std::uint8_t b, float k) {
    return static_cast<std::uint8_t>(std::clamp(a + (b - a) * k + 0.5f, 0.0f, 255.0f));
}

}  // namespace

PaintColor lod_node_color(const Node& node, float zoom) {
    const Style& st = node.style;
    const PaintColor fill = premultiply(st.fill);
    const PaintColor stroke = premultiply(st.stroke);
    if (!(st.stroke_width > 0.0f) || stroke.transparent()) return fill;
    const float w = std::abs(node.w) * zoom, h = std::abs(node.h) * zoom;
    const float line = std::max(st.stroke_width * zoom, 0.6f);
    // The outline's band (half of it inside the box) over the box.
    const float area = std::max(w * h, 1e-6f);
    // Written so that an infinite box (inf / inf) counts as all fill.
    const float ratio = (w + h) * line / area;
    const float k = ratio >= 1.0f ? 1.0f : ratio > 0.0f ? ratio : 0.0f;
    if (fill.transparent()) return fade(stroke, k);
    return {mix(fill.r, stroke.r, k), mix(fill.g, stroke.g, k), mix(fill.b, stroke.b, k),
            mix(fill.a, stroke.a, k)};
}

void paint_scene_edge(Painter& painter, const CanvasScene& scene, std::size_t edge,
                      const ViewTransform& view, std::optional<PaintColor> highlight) {
    if (!view.usable() || edge >= scene.edges.size()) return;
    Scratch scratch;
    paint_edge_at(painter, scene.doc.edges[edge], scene.edges[edge], view, highlight, painter.clip(), scratch);
}

void paint_scene(Painter& painter, const CanvasScene& scene, const ViewTransform& view,
                 std::optional<Id> text_skipped, std::optional<Id> label_skipped) {
    if (!view.usable()) return;
    const Doc& doc = scene.doc;
    const Rect clip = painter.clip();
    const Rect visible{(clip.min - view.origin) / view.zoom, (clip.max - view.origin) / view.zoom};
    const auto grown = [&](float by) {
        const float m = by * 1.01f + 1e-3f * std::max({std::abs(visible.min.x), std::abs(visible.min.y),
                                                      std::abs(visible.max.x), std::abs(visible.max.y), 1.0f});
        return Rect{{visible.min.x - m, visible.min.y - m}, {visible.max.x + m, visible.max.y + m}};
    };
    // How far beyond its box a connector or its label can paint, in document units.
    const float edge_reach =
        std::max(std::max(scene.max_edge_width, 0.7f / view.zoom) * 0.5f + scene.max_arrow_reach + 2.0f / view.zoom,
                 scene.max_label_font * 0.5f + 2.0f / view.zoom);
    const auto edges = scene.edge_grid.query(grown(edge_reach));
    const auto nodes = scene.node_grid.query(grown(NODE_CULL_MARGIN / view.zoom));
    const auto each = [](const std::optional<std::vector<std::uint32_t>>& some, std::size_t all, auto&& f) {
        if (some) {
            for (std::uint32_t i : *some) f(i);
        } else {
            for (std::size_t i = 0; i < all; ++i) f(i);
        }
    };

    // Room for what a large view paints, taken at once: growing the lists
    // step by step copies them over and over. Untouched room costs no memory.
    {
        const std::size_t n = nodes ? nodes->size() : doc.nodes.size();
        const std::size_t e = edges ? edges->size() : doc.edges.size();
        ImDrawList& list = *painter.list;
        const auto room = [](auto& v, std::size_t more) {
            const std::size_t want = static_cast<std::size_t>(v.Size) + more;
            if (want > static_cast<std::size_t>(v.Capacity) && want < (std::size_t{1} << 30))
                v.reserve(static_cast<int>(want));
        };
        if (n + e > 4096) {
            room(list.VtxBuffer, 48 * n + 32 * e);
            room(list.IdxBuffer, 96 * n + 64 * e);
        }
    }

    Scratch scratch;
    each(edges, doc.edges.size(), [&](std::size_t i) {
        paint_edge_at(painter, doc.edges[i], scene.edges[i], view, std::nullopt, clip, scratch);
    });

    const float lod = LOD_NODE_PIXELS / painter.pixels_per_point;
    each(nodes, doc.nodes.size(), [&](std::size_t i) {
        const Node& n = doc.nodes[i];
        const Vec2 a = view.to_screen(Vec2{n.x, n.y});
        const Vec2 b = view.to_screen(Vec2{n.x + n.w, n.y + n.h});
        const Rect box{{a.x - NODE_CULL_MARGIN, a.y - NODE_CULL_MARGIN}, {b.x + NODE_CULL_MARGIN, b.y + NODE_CULL_MARGIN}};
        if (!reaches_into(box, clip)) return;
        if (std::abs(b.x - a.x) < lod && std::abs(b.y - a.y) < lod && n.shape != Shape::Text) {
            const PaintColor c = lod_node_color(n, view.zoom);
            if (!c.transparent())
                fill_rect(*painter.list, {{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)}},
                          to_draw_color(c));
            // Text is not bound to its box: large text on a tiny node still reads.
            if (!(text_skipped && *text_skipped == n.id))
                paint_text(painter, view, n.text, scene.nodes[i].text_box, n.style.font_size, n.style.bold,
                           premultiply(n.style.text), n.shape == Shape::Person);
            return;
        }
        paint_node_at(painter, n, scene.nodes[i], view, !(text_skipped && *text_skipped == n.id), scratch);
    });

    if (doc.edges.empty()) return;
    const float radius = std::clamp(std::round(4.0f * view.zoom), 0.0f, 255.0f);
    each(edges, doc.edges.size(), [&](std::size_t i) {
        const Edge& e = doc.edges[i];
        if (e.label.empty() || (label_skipped && *label_skipped == e.id) || !scene.edges[i].label_box) return;
        paint_label(painter, e, *scene.edges[i].label_box, view, radius, clip);
    });
}

}  // namespace corv
