#include "app/ui/canvas/canvas_paint.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

#include "app/ui/canvas/cover_mask.h"
#include "app/ui/canvas/node_lod.h"
#include "app/ui/canvas/paint_doc.h"
#include "app/ui/canvas/parallel_paint.h"
#include "model/run_pieces.h"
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

// Screen points.
float simplify_tolerance(const Painter& painter, const Node& node, const ViewTransform& view) {
    return small_on_screen(node.w, node.h, view.zoom, painter.pixels_per_point)
               ? LOD_DEVIATION_PIXELS / painter.pixels_per_point
               : 0.0f;
}

const NodeLod& lod_at(const Painter& painter, const Node& node, const SceneNode& s, const ViewTransform& view) {
    return node_lod(s, is_fan_shape(node.shape), merge_distance(painter) / view.zoom,
                    simplify_tolerance(painter, node, view) / view.zoom);
}

void paint_node_at(Painter& painter, const Node& node, const SceneNode& s, const ViewTransform& view,
                   bool draw_text, Scratch& scratch) {
    const Style& st = node.style;
    const float merge = merge_distance(painter);
    const bool convex = is_fan_shape(node.shape);
    const PaintColor fill = premultiply(st.fill);
    const float tol = simplify_tolerance(painter, node, view);
    const NodeLod& lod = lod_at(painter, node, s, view);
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

// Culling what later nodes hide. A node's fill is opaque more than half a
// point (the inner half of the toolkit's anti-aliased rim) inside the
// outline it is filled with, and a little more for rounding.
constexpr float COVER_INSET = 0.55f;  // screen points
constexpr float ROUNDING_INSET = 0.05f;
// Below this, or when the nodes in view cover less than this many times
// the clip's area, looking for hidden elements costs more than it saves.
constexpr std::size_t HIDDEN_CULL_MIN_NODES = 2000;
constexpr double HIDDEN_CULL_MIN_OVERLAP = 2.0;

// The rectangle between two corners.
Rect spanned(Vec2 a, Vec2 b) {
    return {{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)}};
}

Rect screen_box(const Node& n, const ViewTransform& view) {
    return spanned(view.to_screen(Vec2{n.x, n.y}), view.to_screen(Vec2{n.x + n.w, n.y + n.h}));
}

Rect grow(const Rect& r, float by) { return {{r.min.x - by, r.min.y - by}, {r.max.x + by, r.max.y + by}}; }

bool tiny_on_screen(const Node& n, const Rect& box, float lod) {
    return box.width() < lod && box.height() < lod && n.shape != Shape::Text;
}

// What a node's fill surely paints over, opaque, on the screen.
std::optional<Rect> node_cover(const Painter& painter, const Node& n, const SceneNode& s, const Rect& box,
                               const ViewTransform& view, float lod) {
    if (tiny_on_screen(n, box, lod)) {
        // One rectangle without a rim.
        if (lod_node_color(n, view.zoom).a != 255) return std::nullopt;
        return grow(box, -ROUNDING_INSET);
    }
    if (premultiply(n.style.fill).a != 255) return std::nullopt;
    lod_at(painter, n, s, view);
    const std::optional<Rect> core = lod_core(s, node_box(n), is_fan_shape(n.shape));
    if (!core) return std::nullopt;
    const Rect c = view.to_screen(*core);
    return grow(spanned(c.min, c.max), -COVER_INSET);
}

// A draw list to try painting an element in, clipped as the real one, to
// see where its triangles would go: a triangle only changes the pixels whose
// centres lie inside it.
class TrialList {
public:
    explicit TrialList(const ImDrawList& like) : like_(like), list_(like._Data) {}

    Painter begin(const Painter& real) {
        list_._ResetForNewFrame();
        list_.Flags = like_.Flags;
        list_.PushClipRect(like_.GetClipRectMin(), like_.GetClipRectMax(), false);
        list_.PushTextureID(like_._CmdHeader.TextureId);
        return Painter{&list_, nullptr, real.pixels_per_point};
    }

    // The box of every vertex painted; none when nothing was.
    std::optional<Rect> bounds() const {
        if (list_.VtxBuffer.Size == 0) return std::nullopt;
        Rect r{{INFINITY, INFINITY}, {-INFINITY, -INFINITY}};
        for (const ImDrawVert& v : list_.VtxBuffer) {
            r.min.x = std::min(r.min.x, v.pos.x), r.min.y = std::min(r.min.y, v.pos.y);
            r.max.x = std::max(r.max.x, v.pos.x), r.max.y = std::max(r.max.y, v.pos.y);
        }
        return r;
    }

    // Whether the box of every triangle painted lies under the mask.
    bool hidden_by(const CoverMask& mask) const {
        for (const ImDrawCmd& cmd : list_.CmdBuffer)
            for (unsigned k = 0; k + 2 < cmd.ElemCount; k += 3) {
                Rect r{{INFINITY, INFINITY}, {-INFINITY, -INFINITY}};
                for (unsigned c = 0; c < 3; ++c) {
                    const ImVec2 p = list_.VtxBuffer[static_cast<int>(cmd.VtxOffset + list_.IdxBuffer[static_cast<int>(cmd.IdxOffset + k + c)])].pos;
                    r.min.x = std::min(r.min.x, p.x), r.min.y = std::min(r.min.y, p.y);
                    r.max.x = std::max(r.max.x, p.x), r.max.y = std::max(r.max.y, p.y);
                }
                if (!mask.covered(r)) return false;
            }
        return true;
    }

private:
    const ImDrawList& like_;
    ImDrawList list_;
};

// A node at its level of detail: below LOD_NODE_PIXELS one rectangle.
void paint_scene_node(Painter& painter, const Node& n, const SceneNode& s, const ViewTransform& view,
                      const Rect& box, bool draw_text, Scratch& scratch) {
    if (tiny_on_screen(n, box, LOD_NODE_PIXELS / painter.pixels_per_point)) {
        const PaintColor c = lod_node_color(n, view.zoom);
        if (!c.transparent()) fill_rect(*painter.list, box, to_draw_color(c));
        // Text is not bound to its box: large text on a tiny node still reads.
        if (draw_text)
            paint_text(painter, view, n.text, s.text_box, n.style.font_size, n.style.bold, premultiply(n.style.text),
                       n.shape == Shape::Person);
        return;
    }
    paint_node_at(painter, n, s, view, draw_text, scratch);
}

// Below this many connectors and nodes to paint, painting on several
// threads costs more than it saves.
constexpr std::size_t PARALLEL_PAINT_MIN_ITEMS = 4000;

// Pieces of work for the threads that try elements out.
constexpr std::size_t TRIAL_PIECE = 2048;

// Where painting each node in view would reach and what its fill surely
// covers, found on several threads. A node whose text is drawn in glyphs
// (which only the painting thread may lay out) gets no reach: it always
// shows.
struct NodeTrial {
    bool in_view = false;
    bool paints = false;
    std::optional<Rect> reach;  // with `paints`: none when it always shows
    std::optional<Rect> cover;
};

std::vector<NodeTrial> try_nodes(const Painter& painter, const CanvasScene& scene, const ViewTransform& view,
                                 const std::optional<std::vector<std::uint32_t>>& nodes) {
    const Doc& doc = scene.doc;
    const std::size_t count = nodes ? nodes->size() : doc.nodes.size();
    const Rect clip = painter.clip();
    const float lod = LOD_NODE_PIXELS / painter.pixels_per_point;
    std::vector<NodeTrial> out(count);
    run_pieces((count + TRIAL_PIECE - 1) / TRIAL_PIECE, worker_threads(), [&](std::size_t piece) {
        TrialList trial(*painter.list);
        Scratch scratch;
        for (std::size_t k = piece * TRIAL_PIECE; k < std::min(count, (piece + 1) * TRIAL_PIECE); ++k) {
            const std::uint32_t i = nodes ? (*nodes)[k] : static_cast<std::uint32_t>(k);
            const Node& n = doc.nodes[i];
            const Rect box = screen_box(n, view);
            NodeTrial& t = out[k];
            t.in_view = reaches_into(grow(box, NODE_CULL_MARGIN), clip);
            if (!t.in_view) continue;
            const bool glyphs = !text_paints_nothing(n.text) && !(n.style.font_size * view.zoom < TEXT_BAR_BELOW);
            if (glyphs) {
                t.paints = true;
            } else {
                Painter p = trial.begin(painter);
                paint_scene_node(p, n, scene.nodes[i], view, box, true, scratch);
                t.reach = trial.bounds();
                t.paints = t.reach.has_value();
            }
            t.cover = node_cover(painter, n, scene.nodes[i], box, view, lod);
        }
    });
    return out;
}

void cull_hidden_elements(const Painter& painter, const CanvasScene& scene, const ViewTransform& view,
                          const std::optional<std::vector<std::uint32_t>>& nodes,
                          const std::optional<std::vector<std::uint32_t>>& edges,
                          std::optional<std::vector<std::uint32_t>>& shown_nodes,
                          std::optional<std::vector<std::uint32_t>>& shown_edges) {
    const Doc& doc = scene.doc;
    const Rect clip = painter.clip();
    const std::size_t node_count = nodes ? nodes->size() : doc.nodes.size();
    if (node_count < HIDDEN_CULL_MIN_NODES) return;
    double area = 0.0;
    for (std::size_t k = 0; k < node_count; ++k) {
        const Node& n = doc.nodes[nodes ? (*nodes)[k] : k];
        area += std::abs(static_cast<double>(n.w) * n.h);
    }
    const double zoom = view.zoom;
    if (!(area * zoom * zoom >= HIDDEN_CULL_MIN_OVERLAP * static_cast<double>(clip.width()) * clip.height())) return;

    const std::vector<NodeTrial> trials = try_nodes(painter, scene, view, nodes);
    CoverMask mask(clip, painter.pixels_per_point);
    std::vector<std::uint32_t> shown;
    for (std::size_t k = node_count; k-- > 0;) {
        const NodeTrial& t = trials[k];
        if (!t.in_view || !t.paints || (t.reach && mask.covered(*t.reach))) continue;
        shown.push_back(nodes ? (*nodes)[k] : static_cast<std::uint32_t>(k));
        if (t.cover) mask.cover(*t.cover);
    }
    std::reverse(shown.begin(), shown.end());
    shown_nodes = std::move(shown);

    // Connectors lie beneath every node.
    const std::size_t edge_count = edges ? edges->size() : doc.edges.size();
    std::vector<std::uint8_t> hidden(edge_count, 0);
    run_pieces((edge_count + TRIAL_PIECE - 1) / TRIAL_PIECE, worker_threads(), [&](std::size_t piece) {
        TrialList trial(*painter.list);
        Scratch scratch;
        for (std::size_t k = piece * TRIAL_PIECE; k < std::min(edge_count, (piece + 1) * TRIAL_PIECE); ++k) {
            const std::uint32_t i = edges ? (*edges)[k] : static_cast<std::uint32_t>(k);
            Painter p = trial.begin(painter);
            paint_edge_at(p, doc.edges[i], scene.edges[i], view, std::nullopt, clip, scratch);
            hidden[k] = trial.hidden_by(mask);
        }
    });
    std::vector<std::uint32_t> lines;
    for (std::size_t k = 0; k < edge_count; ++k)
        if (!hidden[k]) lines.push_back(edges ? (*edges)[k] : static_cast<std::uint32_t>(k));
    shown_edges = std::move(lines);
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
                 std::optional<Id> text_skipped, std::optional<Id> label_skipped, ScenePaintWays ways) {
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

    // Where many nodes pile up, most of them and of the connectors beneath
    // them are hidden by the nodes painted over them: those are left out.
    std::optional<std::vector<std::uint32_t>> shown_nodes, shown_edges;
    if (ways.cull_hidden) cull_hidden_elements(painter, scene, view, nodes, edges, shown_nodes, shown_edges);
    const auto& painted_nodes = shown_nodes ? shown_nodes : nodes;
    const auto& painted_edges = shown_edges ? shown_edges : edges;

    const std::size_t edge_count = painted_edges ? painted_edges->size() : doc.edges.size();
    const std::size_t node_count = painted_nodes ? painted_nodes->size() : doc.nodes.size();
    const auto edge_at = [&](std::size_t k) { return painted_edges ? (*painted_edges)[k] : k; };
    const auto node_at = [&](std::size_t k) { return painted_nodes ? (*painted_nodes)[k] : k; };
    // Connectors first, then nodes: item k of the paint order.
    const auto paint_item = [&](Painter& p, std::size_t k, Scratch& scratch) {
        if (k < edge_count) {
            const std::size_t i = edge_at(k);
            paint_edge_at(p, doc.edges[i], scene.edges[i], view, std::nullopt, clip, scratch);
            return;
        }
        const std::size_t i = node_at(k - edge_count);
        const Node& n = doc.nodes[i];
        const Rect box = screen_box(n, view);
        if (!reaches_into(grow(box, NODE_CULL_MARGIN), clip)) return;
        paint_scene_node(p, n, scene.nodes[i], view, box, !(text_skipped && *text_skipped == n.id), scratch);
    };
    const std::size_t items = edge_count + node_count;

    // Large views paint in pieces on several threads, unless a node text
    // needs glyphs, which only this thread may lay out.
    const auto glyph_text = [&] {
        for (std::size_t k = 0; k < node_count; ++k) {
            const Node& n = doc.nodes[node_at(k)];
            if (!(n.style.font_size * view.zoom < TEXT_BAR_BELOW) && !text_paints_nothing(n.text)) return true;
        }
        return false;
    };
    const unsigned threads = worker_threads();
    if (ways.threads && threads > 1 && items >= PARALLEL_PAINT_MIN_ITEMS && !glyph_text()) {
        const std::size_t pieces = std::min<std::size_t>(std::size_t{threads} * 2, items / (PARALLEL_PAINT_MIN_ITEMS / 4));
        // What a fitted view of some ten thousand elements needs stays
        // between frames; the lists of larger views are given back. Only the
        // interface thread paints scenes, so one painter serves them all.
        static ParallelPainter parallel(std::size_t{16} << 20);
        parallel.paint(*painter.list, pieces, threads, [&](std::size_t piece, ImDrawList& list) {
            Painter p{&list, painter.glyphs, painter.pixels_per_point};
            Scratch scratch;
            for (std::size_t k = items * piece / pieces; k < items * (piece + 1) / pieces; ++k) paint_item(p, k, scratch);
        });
    } else {
        // Room for what a large view paints, taken at once: growing the lists
        // step by step copies them over and over. Untouched room costs no memory.
        ImDrawList& list = *painter.list;
        const auto room = [](auto& v, std::size_t more) {
            const std::size_t want = static_cast<std::size_t>(v.Size) + more;
            if (want > static_cast<std::size_t>(v.Capacity) && want < (std::size_t{1} << 30))
                v.reserve(static_cast<int>(want));
        };
        if (items > 4096) {
            room(list.VtxBuffer, 48 * node_count + 32 * edge_count);
            room(list.IdxBuffer, 96 * node_count + 64 * edge_count);
        }
        Scratch scratch;
        for (std::size_t k = 0; k < items; ++k) paint_item(painter, k, scratch);
    }

    if (doc.edges.empty()) return;
    const float radius = std::clamp(std::round(4.0f * view.zoom), 0.0f, 255.0f);
    each(edges, doc.edges.size(), [&](std::size_t i) {
        const Edge& e = doc.edges[i];
        if (e.label.empty() || (label_skipped && *label_skipped == e.id) || !scene.edges[i].label_box) return;
        paint_label(painter, e, *scene.edges[i].label_box, view, radius, clip);
    });
}

}  // namespace corv
