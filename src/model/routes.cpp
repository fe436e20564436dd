/*
 * Computes the points a connector runs through. Both edge_route forms look up the end nodes and
 * hand over to route_between, which settles on a straight line or on an axis. For an axis,
 * route_ends fixes where the line touches the boxes, and a curve, elbow or tree route joins those
 * places; tree_route may choose other contact points. shorten_for_arrows works afterwards, on a
 * copy of a finished route.
 */
#include "model/routes.h"

#include <algorithm>
#include <cmath>

#include "model/shape_geometry.h"

namespace corv {
namespace {

float cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
float length(Vec2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }

enum class Orientation : std::uint8_t { None, Horizontal, Vertical };

// What the document's kind and direction fix about routing.
struct RoutingRules {
    Orientation preferred = Orientation::None;
    bool tree = false;
    bool flow_along_y = false;  // the flow axis for the tree rules
};

RoutingRules routing_rules(DiagramKind kind, Dir dir) {
    switch (kind) {
        case DiagramKind::Flow:
        case DiagramKind::Org:
        case DiagramKind::Block:
            if (dir == Dir::Down) return {Orientation::Vertical, true, true};
            return {Orientation::Horizontal, true, false};
        // dir plays no part here: the flow runs along x.
        case DiagramKind::Mind:
            return {Orientation::Horizontal, true, false};
        case DiagramKind::Free:
        case DiagramKind::Timeline:
            break;
    }
    return {};
}

// Where the route leaves the source and enters the target.
struct Ends {
    Vec2 start, end;
    Side start_side, end_side;
};

Ends route_ends(const Rect& s, const Rect& t, bool horizontal) {
    const Vec2 cs = s.center(), ct = t.center();
    if (horizontal) {
        if (ct.x >= cs.x) return {{s.max.x, cs.y}, {t.min.x, ct.y}, Side::Right, Side::Left};
        return {{s.min.x, cs.y}, {t.max.x, ct.y}, Side::Left, Side::Right};
    }
    if (ct.y >= cs.y) return {{cs.x, s.max.y}, {ct.x, t.min.y}, Side::Bottom, Side::Top};
    return {{cs.x, s.min.y}, {ct.x, t.max.y}, Side::Top, Side::Bottom};
}

// Samples a cubic Bézier curve at 25 points. Its control points sit straight out from the two box
// sides, 0.45 of the end-to-end distance away: from (0, 0) on a Right side to (100, 0) on a Left
// side they are (45, 0) and (55, 0).
Route curved_route(const Ends& e) {
    const float arm = 0.45f * length(e.end - e.start);
    const Vec2 p1 = e.start + side_normal(e.start_side) * arm;
    const Vec2 p2 = e.end + side_normal(e.end_side) * arm;
    Route r;
    r.reserve(25);
    for (int i = 0; i <= 24; ++i) {
        const float u = static_cast<float>(i) / 24.0f;
        const float v = 1.0f - u;
        // Each power is formed before it is scaled, as the weights are written.
        const float a = v * v * v;
        const float b = 3.0f * (v * v) * u;
        const float c = 3.0f * v * (u * u);
        const float d = u * u * u;
        r.push_back({a * e.start.x + b * p1.x + c * p2.x + d * e.end.x,
                     a * e.start.y + b * p1.y + c * p2.y + d * e.end.y});
    }
    return r;
}

// Turns twice, halfway between the ends: (0, 0) to (100, 40) horizontally bends at (50, 0) and
// (50, 40). An offset under 0.5 becomes one segment instead of a tiny step.
Route elbow_route(const Ends& e, bool horizontal) {
    const Vec2 s = e.start, t = e.end;
    if (horizontal) {
        if (std::abs(s.y - t.y) < 0.5f) return {s, t};
        const float m = (s.x + t.x) / 2.0f;
        return {s, {m, s.y}, {m, t.y}, t};
    }
    if (std::abs(s.x - t.x) < 0.5f) return {s, t};
    const float m = (s.y + t.y) / 2.0f;
    return {s, {s.x, m}, {t.x, m}, t};
}

// A box in flow coordinates: along the flow axis (a) and across it (c).
struct FlowBox {
    float a0, a1, c0, c1, am, cm;
};

FlowBox flow_box(const Rect& b, bool along_y) {
    const Vec2 c = b.center();
    if (along_y) return {b.min.y, b.max.y, b.min.x, b.max.x, c.y, c.x};
    return {b.min.x, b.max.x, b.min.y, b.max.y, c.x, c.y};
}

// Orthogonal routing along a tree's flow; falls back to the elbow when the
// two boxes overlap along the flow or no special case applies.
Route tree_route(const Node& source, const Rect& sb, const Rect& tb, bool along_y,
                 const Ends& ends, bool horizontal) {
    const FlowBox s = flow_box(sb, along_y), t = flow_box(tb, along_y);
    auto pt = [along_y](float across, float along) -> Vec2 {
        return along_y ? Vec2{across, along} : Vec2{along, across};
    };
    const bool forward = t.a0 >= s.a1 - 1.0f;
    if (forward) {
        // The target's centre lies beyond the diamond's side tip, so the line can leave from that
        // tip and bend once. With a diamond across 0 to 100 and a target centred at 120, the
        // offset 70 exceeds 50 and the tip is 100.
        if (source.shape == Shape::Diamond && std::abs(t.cm - s.cm) > (s.c1 - s.c0) / 2.0f) {
            const float tip = s.cm < t.cm ? s.c1 : s.c0;
            return {pt(tip, s.am), pt(t.cm, s.am), pt(t.cm, t.a0)};
        }
        return elbow_route(ends, horizontal);
    }
    if (t.a1 <= s.a0 + 1.0f) {
        const float amt = (t.a0 + t.a1) / 2.0f;
        // The target lies behind the source. If the centres are offset by more than half the mean
        // width, one bend reaches the target's facing side; two boxes 100 wide need an offset
        // above 50.
        if (std::abs(t.cm - s.cm) > ((s.c1 - s.c0) + (t.c1 - t.c0)) / 4.0f) {
            const float near = t.cm < s.cm ? t.c1 : t.c0;
            return {pt(s.cm, s.a0), pt(s.cm, amt), pt(near, amt)};
        }
        // Too closely aligned for a single bend, so the line loops round the high side of both
        // boxes, 28 past the farther edge: 100 and 120 give 148.
        const float d = std::max(s.c1, t.c1) + 28.0f;
        return {pt(s.c1, s.am), pt(d, s.am), pt(d, amt), pt(t.c1, amt)};
    }
    return elbow_route(ends, horizontal);
}

// The crossing of the segment from -> to with the outline that lies farthest
// along the segment; `from` itself when the segment does not cross it.
Vec2 clip_to_outline(const Polygon& outline, Vec2 from, Vec2 to) {
    // Solves from + tau * d = p + ups * q for an outline edge p, q; both factors must lie in 0 to
    // 1. From (0, 0) to (40, 0), an upright edge at x = 10 gives tau 0.25.
    const Vec2 d = to - from;
    bool found = false;
    float best = 0.0f;
    const std::size_t n = outline.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Vec2 p = outline[i];
        const Vec2 q = outline[i + 1 == n ? 0 : i + 1] - p;
        const float den = cross(d, q);
        // Parallel lines have no single crossing. When both centres coincide, d is zero, every
        // edge is skipped here and `from` is returned.
        if (std::abs(den) < 1e-6f) continue;
        const Vec2 r = p - from;
        const float tau = cross(r, q) / den;
        // Strictly greater: of equal crossings the first found stays.
        if (tau < 0.0f || tau > 1.0f || (found && !(tau > best))) continue;
        const float ups = cross(r, d) / den;
        if (ups < 0.0f || ups > 1.0f) continue;
        best = tau;
        found = true;
    }
    if (!found) return from;
    return {from.x + best * d.x, from.y + best * d.y};
}

}  // namespace

Route straight_route(const Rect& source_box, Shape source_shape, const Rect& target_box,
                     Shape target_shape) {
    const Vec2 cs = source_box.center(), ct = target_box.center();
    return {clip_to_outline(shape_outline(source_shape, source_box), cs, ct),
            clip_to_outline(shape_outline(target_shape, target_box), ct, cs)};
}

Route route_between(const Node& source, const Node& target, Routing routing, DiagramKind kind,
                    Dir dir) {
    const Rect sb = node_box(source), tb = node_box(target);
    if (routing == Routing::Straight || source.role != Role::Normal || target.role != Role::Normal)
        return straight_route(sb, source.shape, tb, target.shape);

    // Negative when the boxes overlap on that axis: 0 to 100 against 130 to 230 gives max(-230,
    // 30) = 30.
    const float gap_x = std::max(sb.min.x - tb.max.x, tb.min.x - sb.max.x);
    const float gap_y = std::max(sb.min.y - tb.max.y, tb.min.y - sb.max.y);
    const RoutingRules rules = routing_rules(kind, dir);
    bool horizontal;
    // The preferred axis wins only with a gap above 2. Otherwise boxes close on both axes get a
    // straight line, and the rest follow the wider gap, a tie going vertical.
    if (rules.preferred == Orientation::Vertical && gap_y > 2.0f) horizontal = false;
    else if (rules.preferred == Orientation::Horizontal && gap_x > 2.0f) horizontal = true;
    else if (gap_x <= 2.0f && gap_y <= 2.0f) return straight_route(sb, source.shape, tb, target.shape);
    else horizontal = !(gap_y >= gap_x);

    const Ends ends = route_ends(sb, tb, horizontal);
    if (routing == Routing::Curved) return curved_route(ends);
    if (!rules.tree) return elbow_route(ends, horizontal);
    return tree_route(source, sb, tb, rules.flow_along_y, ends, horizontal);
}

std::optional<Route> edge_route(const Doc& doc, const NodeIndex& index, const Edge& edge) {
    const auto s = index.find(edge.from);
    const auto t = index.find(edge.to);
    if (!s || !t) return std::nullopt;
    return route_between(doc.nodes[*s], doc.nodes[*t], edge.style.routing, doc.kind, doc.dir);
}

std::optional<Route> edge_route(const Doc& doc, const Edge& edge) {
    const Node* source = nullptr;
    const Node* target = nullptr;
    for (const Node& n : doc.nodes) {
        // Keeps the first match, as NodeIndex does; separate tests let one node serve as both
        // ends.
        if (!source && n.id == edge.from) source = &n;
        if (!target && n.id == edge.to) target = &n;
        if (source && target) break;
    }
    if (!source || !target) return std::nullopt;
    return route_between(*source, *target, edge.style.routing, doc.kind, doc.dir);
}

Route shorten_for_arrows(const Route& route, const EdgeStyle& style) {
    Route r = route;
    if (r.size() < 2) return r;
    const float keep = (style.width * 2.2f + 7.0f) * 0.8f;
    auto pull_back = [keep](Vec2& tip, Vec2 before) {
        const Vec2 v = tip - before;
        const float len = length(v);
        // A segment no longer than keep is left alone, so the tip cannot pass the point before it.
        // Width 2 gives keep = (4.4 + 7) * 0.8 = 9.12.
        if (len > keep) tip = {tip.x - keep * v.x / len, tip.y - keep * v.y / len};
    };
    if (style.arrow_end) pull_back(r[r.size() - 1], r[r.size() - 2]);
    // On a two-point route this sees the end already moved: at width 2, a length of 15 has shrunk
    // to 5.88, so the start stays put.
    if (style.arrow_start) pull_back(r[0], r[1]);
    return r;
}

}  // namespace corv
