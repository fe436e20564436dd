/*
 * Reduces a node's outline to what a zoom can show and derives from it the triangles to fill and a
 * rectangle inside the fill. Both results live in the scene node itself and are written through a
 * const reference. `node_lod` must run before `lod_core`, which reads the outline and triangles
 * left there; a new merge distance discards the old core.
 */
#include "app/ui/canvas/node_lod.h"

#include <algorithm>
#include <cmath>

#include "app/ui/canvas/paint_geometry.h"
#include "model/hit_test.h"
#include "model/triangulate.h"

namespace corv {

namespace {

// Twice the area, with the sign giving the winding; doubles keep large coordinates from swallowing
// small differences.
double signed_area2(const Polygon& p) {
    double area = 0.0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const Vec2 a = p[i], b = p[(i + 1) % p.size()];
        area += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    }
    return area;
}

// All turns must go the same way; straight or repeated points give 0 and are skipped.
bool is_convex(const Polygon& p) {
    int sign = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const Vec2 a = p[i], b = p[(i + 1) % p.size()], c = p[(i + 2) % p.size()];
        const double cross = static_cast<double>(b.x - a.x) * (c.y - b.y) - static_cast<double>(b.y - a.y) * (c.x - b.x);
        if (cross == 0.0) continue;
        const int s = cross > 0.0 ? 1 : -1;
        if (sign != 0 && s != sign) return false;
        sign = s;
    }
    return true;
}

// The least of max(|u|, |v|) along the segment (u0, v0) + t (du, dv),
// t in [0, 1]: the function is piecewise linear and convex, so it takes its
// least value at an end or where |u| or |v| bends or they cross.
double chebyshev_distance(double u0, double v0, double du, double dv) {
    const auto at = [&](double t) { return std::max(std::abs(u0 + t * du), std::abs(v0 + t * dv)); };
    double best = std::min(at(0.0), at(1.0));
    const auto consider = [&](double num, double den) {
        if (den == 0.0) return;
        const double t = num / den;
        if (t > 0.0 && t < 1.0) best = std::min(best, at(t));
    };
    // For the edge from (1, 0) to (0, 1) both ends give 1, but |u| and |v| cross at t = 0.5, where
    // the value is 0.5.
    consider(-u0, du);
    consider(-v0, dv);
    consider(v0 - u0, du - dv);
    consider(-(u0 + v0), du + dv);
    return best;
}

}  // namespace

// Only `merge` is compared, so a node must be asked with the same `convex` and a matching `tol`
// for as long as `merge` stays the same.
const NodeLod& node_lod(const SceneNode& s, bool convex, float merge, float tol) {
    NodeLod& lod = s.lod;
    // `tol` follows from the zoom as `merge` does, for a node of a given size.
    if (lod.merge == merge) return lod;
    lod.merge = merge;
    lod.core_built = false;
    lod.outline.clear();
    // Distances count from the last kept point, so slow drift isn't lost: with merge 1, x = 0,
    // 0.6, 1.2 on a level line keeps 0 and 1.2.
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
    // An empty stroke says that simplifying dropped no point.
    if (lod.outline.size() == merged) lod.stroke = Polygon{};
    float area = 0.0f;
    for (std::size_t i = 0; i < lod.outline.size(); ++i) {
        const Vec2 a = lod.outline[i], b = lod.outline[(i + 1) % lod.outline.size()];
        area += a.x * b.y - b.x * a.y;
    }
    // The outline is turned to a non-negative signed area before triangulating, because the
    // triangles hold indices into it. The stroke keeps its direction.
    lod.reversed = area < 0.0f;
    if (lod.reversed) std::reverse(lod.outline.begin(), lod.outline.end());
    lod.triangles = convex ? std::vector<Triangle>{} : ear_clip_triangles(lod.outline);
    return lod;
}

std::optional<Rect> lod_core(const SceneNode& node, const Rect& box, bool convex) {
    NodeLod& lod = node.lod;
    if (lod.core_built) return lod.core;
    lod.core_built = true;
    lod.core.reset();
    const Polygon& p = lod.outline;
    const double hw = std::abs(static_cast<double>(box.width())) * 0.5;
    const double hh = std::abs(static_cast<double>(box.height())) * 0.5;
    const Vec2 c = box.center();
    // The negated comparison also turns away NaN sizes.
    if (p.size() < 3 || !(hw > 0.0 && hh > 0.0) || !std::isfinite(hw) || !std::isfinite(hh)) return lod.core;
    const double area = std::abs(signed_area2(p));
    if (!(area > 0.0) || !std::isfinite(area)) return lod.core;
    if (convex) {
        // The toolkit fans the outline from its first point.
        if (!is_convex(p)) return lod.core;
    } else {
        double covered = 0.0;
        for (const Triangle& t : lod.triangles) {
            const Vec2 a = p[t[0]], b = p[t[1]], d = p[t[2]];
            covered += std::abs(static_cast<double>(b.x - a.x) * (d.y - a.y) - static_cast<double>(b.y - a.y) * (d.x - a.x));
        }
        // Both sums are twice an area. For an outline sum of 20000 the triangles may differ by 2;
        // beyond that they leave gaps or overlap.
        if (std::abs(covered - area) > 1e-4 * area) return lod.core;
    }
    if (!point_in_polygon(p, c)) return lod.core;
    double s = 1.0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const Vec2 a = p[i], b = p[(i + 1) % p.size()];
        // Dividing by the half sizes turns the box into the square from -1 to 1, so the least
        // distance of the edges is the scale at which the box still fits. Starting at 1 keeps the
        // core within the box.
        const double u0 = (a.x - c.x) / hw, v0 = (a.y - c.y) / hh;
        s = std::min(s, chebyshev_distance(u0, v0, (b.x - a.x) / hw, (b.y - a.y) / hh));
    }
    // A hair inside, for the rounding of the transform to the screen.
    s *= 0.999;
    if (!(s > 0.0)) return lod.core;
    const float ex = static_cast<float>(s * hw), ey = static_cast<float>(s * hh);
    lod.core = Rect{{c.x - ex, c.y - ey}, {c.x + ex, c.y + ey}};
    return lod.core;
}

}  // namespace corv
