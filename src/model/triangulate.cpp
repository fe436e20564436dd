/*
 * Turns a polygon outline into index triples, as a fan from point 0 or by cutting off ears one at
 * a time. The ear path first orders the indices for positive area, because its corner test and
 * strictly_inside both depend on that winding. Clipping then shrinks this index list, so the
 * triples still refer to the caller's points.
 */
#include "model/triangulate.h"

namespace corv {

std::vector<Triangle> fan_triangles(std::size_t n) {
    std::vector<Triangle> out;
    if (n < 3) return out;
    out.reserve(n - 2);
    for (std::size_t i = 1; i + 1 < n; ++i)
        out.push_back({0u, static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(i + 1)});
    return out;
}

namespace {

// Strictly inside: a point on an edge does not block an ear.
bool strictly_inside(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    // All three cross products must be positive, so a negatively wound a, b, c contains no point.
    return (p.y - a.y) * (b.x - a.x) > (p.x - a.x) * (b.y - a.y) &&
           (p.y - b.y) * (c.x - b.x) > (p.x - b.x) * (c.y - b.y) &&
           (p.y - c.y) * (a.x - c.x) > (p.x - c.x) * (a.y - c.y);
}

}  // namespace

std::vector<Triangle> ear_clip_triangles(std::span<const Vec2> pts) {
    const std::size_t n = pts.size();
    std::vector<Triangle> out;
    if (n < 3) return out;
    out.reserve(n - 2);

    float area2 = 0.0f;
    for (std::size_t i = 0; i < n; ++i) {
        const Vec2 p = pts[i], q = pts[(i + 1) % n];
        area2 += p.x * q.y - q.x * p.y;
    }
    // Zero or negative area reverses the order: n = 4 gives 3, 2, 1, 0.
    std::vector<std::uint32_t> work(n);
    for (std::size_t i = 0; i < n; ++i)
        work[i] = static_cast<std::uint32_t>(area2 > 0.0f ? i : n - 1 - i);

    const std::size_t max_passes = n * n;
    for (std::size_t pass = 0; work.size() > 3 && pass < max_passes; ++pass) {
        const std::size_t m = work.size();
        bool clipped = false;
        for (std::size_t k = 0; k < m; ++k) {
            const std::uint32_t ia = work[(k + m - 1) % m], ib = work[k], ic = work[(k + 1) % m];
            const Vec2 a = pts[ia], b = pts[ib], c = pts[ic];
            // Skips reflex and nearly straight corners; the negated comparison also rejects NaN.
            if (!((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x) > 1e-7f)) continue;
            bool blocked = false;
            for (std::uint32_t other : work) {
                if (other == ia || other == ib || other == ic) continue;
                if (strictly_inside(pts[other], a, b, c)) {
                    blocked = true;
                    break;
                }
            }
            if (blocked) continue;
            out.push_back({ia, ib, ic});
            // The erase makes m stale, so the scan restarts in the next pass.
            work.erase(work.begin() + static_cast<std::ptrdiff_t>(k));
            clipped = true;
            break;
        }
        if (!clipped) break;
    }
    // After k clips, n - k indices remain and give n - k - 2 triangles: a pentagon clipped twice
    // adds one, three in all.
    for (std::size_t k = 1; k + 1 < work.size(); ++k) out.push_back({work[0], work[k], work[k + 1]});
    return out;
}

}  // namespace corv
