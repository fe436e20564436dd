/*
 * Calculates what the canvas painting needs without drawing anything: colours with and without
 * premultiplied alpha, cleaned, dashed and simplified point lists, and the placement of
 * arrowheads, text and fitted views. No state is kept between calls, and simplify_polyline alone
 * rewrites its input instead of returning a result. Several tests are written negated, as in !(x >
 * 0), so that a value that is not a number takes the early exit.
 */
#include "app/ui/canvas/paint_geometry.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "model/colors.h"
#include "model/doc_ops.h"

namespace corv {

namespace {

// Doubling both sides keeps the rounding in integers: 200 at alpha 128 is about 100.39, and (51200
// + 255) / 510 gives 100.
std::uint8_t channel_times_alpha(std::uint8_t c, std::uint8_t a) {
    // c × a / 255 is never exactly half an integer, so rounding half up is exact.
    return static_cast<std::uint8_t>((2u * c * a + 255u) / 510u);
}

float length(Vec2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }

// The smaller value; a value that is not a number gives way to the other.
float min_number(float a, float b) {
    if (std::isnan(a)) return b;
    if (std::isnan(b)) return a;
    return b < a ? b : a;
}

}  // namespace

PaintColor premultiply(Rgba c) {
    if (c.a == 0) return {};
    if (c.a == 255) return {c.r, c.g, c.b, 255};  // most colours; the rule gives the same
    return {channel_times_alpha(c.r, c.a), channel_times_alpha(c.g, c.a),
            channel_times_alpha(c.b, c.a), c.a};
}

// Scaling all four channels by one factor keeps a premultiplied colour premultiplied. At 0.35 a
// channel of 255 becomes 89.25 + 0.5, cut to 89.
PaintColor fade(PaintColor c, float f) {
    const auto one = [f](std::uint8_t v) {
        const float x = static_cast<float>(v) * f + 0.5f;
        // Also catches a factor that is not a number, whose conversion to an integer would be
        // undefined.
        if (!(x >= 0.0f)) return std::uint8_t{0};
        if (x >= 255.0f) return std::uint8_t{255};
        return static_cast<std::uint8_t>(x);
    };
    return {one(c.r), one(c.g), one(c.b), one(c.a)};
}

Rgba unpremultiply(PaintColor c) {
    if (c.a == 0) return {};
    if (c.a == 255) return {c.r, c.g, c.b, 255};  // most colours; the rule gives the same
    const auto one = [a = unsigned{c.a}](std::uint8_t v) {
        // Undoes premultiply only as far as 8 bits allow: 200 at alpha 128 was stored as 100 and
        // comes back as 51128 / 256 = 199. The cap is for channels larger than their alpha.
        const unsigned x = (2u * v * 255u + a) / (2u * a);  // rounded half up
        return static_cast<std::uint8_t>(std::min(x, 255u));
    };
    return {one(c.r), one(c.g), one(c.b), c.a};
}

std::vector<Vec2> without_repeats(std::span<const Vec2> points, bool closed) {
    std::vector<Vec2> out;
    out.reserve(points.size());
    for (Vec2 p : points)
        if (out.empty() || !(out.back() == p)) out.push_back(p);
    // A closed path joins its last point to the first by itself, so a final point equal to the
    // first would only add a segment without length. One point is always left.
    if (closed)
        while (out.size() > 1 && out.back() == out.front()) out.pop_back();
    return out;
}

namespace {

constexpr double MAX_DASHES_PER_SEGMENT = 1 << 20;

struct Vec2d {
    double x, y;
};

// The stretch [t0, t1] of the segment a + t × dir (dir a unit vector, 0 ≤ t ≤
// len) inside r; false when the segment misses r.
bool clip_range(Vec2d a, Vec2d dir, double len, const Rect& r, double margin, double& t0, double& t1) {
    // Starts from the whole segment and lets each side narrow it. With p below 0 the segment
    // enters through that side and t0 can only rise; with p above 0 it leaves and t1 can only
    // fall.
    t0 = 0.0;
    t1 = len;
    // One side of the rectangle: p × t ≤ q.
    const auto side = [&](double p, double q) {
        // A segment parallel to the side never crosses it, so it lies wholly within that limit or
        // wholly beyond it.
        if (p == 0.0) return q >= 0.0;
        const double t = q / p;
        if (p < 0.0) {
            if (t > t1) return false;
            if (t > t0) t0 = t;
        } else {
            if (t < t0) return false;
            if (t < t1) t1 = t;
        }
        return true;
    };
    return side(-dir.x, a.x - (double(r.min.x) - margin)) && side(dir.x, (double(r.max.x) + margin) - a.x) &&
           side(-dir.y, a.y - (double(r.min.y) - margin)) && side(dir.y, (double(r.max.y) + margin) - a.y) &&
           t0 <= t1;
}

}  // namespace

std::vector<Segment> dash_pieces(std::span<const Vec2> points, bool closed, float width,
                                 const Rect* clip) {
    std::vector<Segment> out;
    if (points.size() < 2 || !(width <= FLT_MAX)) return out;
    // Width 2 gives dashes of 8, gaps of 6 and a period of 14. On a segment of length 20 the
    // dashes are [0, 8] and [14, 20], and phase becomes 6; the next segment then opens with the
    // missing 2 units of the cut dash.
    const double u = std::max(width, 1.0f);
    const double dash = 4.0 * u, gap = 3.0 * u, period = dash + gap;
    // Half the line width and 1 more, so that a dash just outside the clip is kept when its
    // thickness reaches in.
    const double margin = width * 0.5 + 1.0;
    double phase = 0.0;  // how far into the current period the segment starts
    const std::size_t count = points.size() + (closed ? 1 : 0);
    for (std::size_t i = 1; i < count; ++i) {
        const Vec2 pa = points[i - 1], pb = points[i % points.size()];
        if (!finite(pa) || !finite(pb)) continue;
        const Vec2d a{pa.x, pa.y}, d{double(pb.x) - pa.x, double(pb.y) - pa.y};
        const double len = std::sqrt(d.x * d.x + d.y * d.y);
        if (!(len > 0.0)) continue;
        const Vec2d dir{d.x / len, d.y / len};
        double t0 = 0.0, t1 = len;
        if (clip && !clip_range(a, dir, len, *clip, margin, t0, t1)) {
            // The pattern runs on through segments out of sight; otherwise the dashes after them
            // would shift as the clip moves.
            phase = std::fmod(phase + len, period);
            continue;
        }
        // Dash k of this segment covers [k × period − phase, … + dash]: the
        // first that ends after t0 up to the last that starts before t1.
        const double first = std::max(0.0, std::floor((t0 + phase - dash) / period));
        const double last = std::floor((t1 + phase) / period);
        // A clip as large as the path's own scale still yields bounded work.
        const auto n = static_cast<std::int64_t>(std::clamp(last - first, 0.0, MAX_DASHES_PER_SEGMENT)) + 1;
        for (std::int64_t k = 0; k < n; ++k) {
            const double s = (first + static_cast<double>(k)) * period - phase;
            const double from = std::max(s, 0.0), to = std::min(s + dash, len);
            // A dash touching the visible stretch is output whole rather than cut at the clip, so
            // its ends do not depend on the clip.
            if (!(from < to) || to < t0 || from > t1) continue;
            const auto at = [&](double t) {
                return Vec2{static_cast<float>(a.x + d.x * (t / len)), static_cast<float>(a.y + d.y * (t / len))};
            };
            out.push_back({at(from), at(to)});
        }
        phase = std::fmod(phase + len, period);
    }
    return out;
}

// Douglas–Peucker; a closed outline is split at its first point and the
// point farthest from it.
void simplify_polyline(std::vector<Vec2>& pts, float tol, bool closed) {
    const std::size_t n = pts.size();
    if (!(tol > 0.0f) || n < (closed ? 5u : 3u)) return;
    std::vector<char> keep(n, 0);
    const auto dist2 = [](Vec2 p, Vec2 a, Vec2 b) {
        const Vec2 d = b - a, q = p - a;
        const float l2 = d.x * d.x + d.y * d.y;
        // Equal end points give no line to measure from, so the distance to that point is used.
        if (!(l2 > 0.0f)) return q.x * q.x + q.y * q.y;
        const float c = q.x * d.y - q.y * d.x;
        // Cross product squared over length squared is the squared distance to the line through a
        // and b, without a square root. For p (3, 4) and a line from (0, 0) to (10, 0) it is 1600
        // / 100 = 16.
        return c * c / l2;
    };
    std::vector<std::pair<std::size_t, std::size_t>> stack;  // index ranges, the end wrapping to 0
    keep[0] = 1;
    if (closed) {
        std::size_t far = 0;
        float best = -1.0f;
        for (std::size_t i = 1; i < n; ++i) {
            const Vec2 d = pts[i] - pts[0];
            const float d2 = d.x * d.x + d.y * d.y;
            if (d2 > best) best = d2, far = i;
        }
        keep[far] = 1;
        stack.push_back({0, far});
        stack.push_back({far, n});
    } else {
        keep[n - 1] = 1;
        stack.push_back({0, n - 1});
    }
    const float tol2 = tol * tol;
    while (!stack.empty()) {
        const auto [a, b] = stack.back();
        stack.pop_back();
        if (b <= a + 1) continue;
        const Vec2 pa = pts[a], pb = pts[b % n];
        std::size_t worst = a;
        // Starting at the squared tolerance lets only points farther away than tol win. If none
        // does, worst stays a and everything between a and b is dropped.
        float best = tol2;
        for (std::size_t i = a + 1; i < b; ++i) {
            const float d2 = dist2(pts[i], pa, pb);
            if (d2 > best) best = d2, worst = i;
        }
        if (worst == a) continue;
        keep[worst] = 1;
        stack.push_back({a, worst});
        stack.push_back({worst, b});
    }
    std::size_t kept = 0;
    for (char k : keep) kept += k ? 1 : 0;
    // An outline that is flat within the tolerance would shrink to two points and enclose nothing,
    // so it is left unchanged.
    if (kept < 3 && closed) return;
    std::size_t j = 0;
    for (std::size_t i = 0; i < n; ++i)
        if (keep[i]) pts[j++] = pts[i];
    pts.resize(j);
}

ArrowHead arrow_head(Vec2 tip, Vec2 before, float edge_width) {
    Vec2 d = tip - before;
    const float len = length(d);
    // When both points coincide d stays zero, and all three corners fall on the tip.
    if (len > 0.0f) d = d / len;
    const float l = arrow_length(edge_width);
    const Vec2 base = tip - d * l;
    // With a length l of 10, tip (100, 0) and before (0, 0), the base is (90, 0) and the corners
    // are (90, 4.5) and (90, -4.5).
    const Vec2 side{-d.y * l * 0.45f, d.x * l * 0.45f};
    return {tip, base + side, base - side};
}

Rect text_bar_rect(const ViewTransform& view, const Rect& box, float font_size) {
    const Vec2 c = box.center();
    const Vec2 half{0.6f * box.width() * 0.5f, 0.6f * font_size * 0.5f};
    return {view.to_screen(c - half), view.to_screen(c + half)};
}

Vec2 text_line_position(const ViewTransform& view, const Rect& box, float font_size,
                        std::size_t line_count, std::size_t i, float gw, float gh,
                        bool left_align) {
    // Lines are 1.3 font sizes apart and the block is centred on the box. Three lines of size 10
    // around y = 50 start at 30.5, with line centres at 37, 50 and 63. gw and gh are subtracted
    // after the zoom, so they are in screen points.
    const float l = 1.3f * font_size;
    const float top = box.center().y - static_cast<float>(line_count) * l / 2.0f;
    const float x = left_align ? box.min.x * view.zoom + view.origin.x
                               : box.center().x * view.zoom + view.origin.x - gw / 2.0f;
    const float y = (top + static_cast<float>(i) * l + l / 2.0f) * view.zoom + view.origin.y -
                    gh / 2.0f;
    return {x, y};
}

ViewTransform fitted_transform(const Rect& bounds, const Rect& rect, float max_zoom) {
    const Rect grown{bounds.min - Vec2{PREVIEW_MARGIN, PREVIEW_MARGIN},
                     bounds.max + Vec2{PREVIEW_MARGIN, PREVIEW_MARGIN}};
    // At least 1 unit each way, so a diagram without extent cannot cause a division by zero.
    const Vec2 size{std::max(grown.width(), 1.0f), std::max(grown.height(), 1.0f)};
    const float zoom =
        min_number(min_number(rect.width() / size.x, rect.height() / size.y), max_zoom);
    // This origin puts the centre of the bounds on the centre of rect; the margin is equal on all
    // sides and does not move it.
    return {rect.center() - bounds.center() * zoom, zoom};
}

ShapeIcon shape_icon(Shape shape, const Rect& rect, PaintColor fill) {
    const auto [w, h] = SHAPE_DEFAULT_SIZES[index_of(shape)];
    const float zoom = std::min(rect.width() / w, rect.height() / h);
    ShapeIcon icon{{rect.center(), zoom}, Node{}};
    Node& n = icon.node;
    n.shape = shape;
    n.x = -w / 2.0f;
    n.y = -h / 2.0f;
    n.w = w;
    n.h = h;
    n.role = Role::Normal;
    const bool text = shape == Shape::Text;
    // paint_node premultiplies the fill again, so the premultiplied colour passed in is converted
    // back first.
    n.style.fill = text ? Rgba{} : unpremultiply(fill);
    n.style.stroke = text ? Rgba{} : PRIMARY;
    n.style.text = TEXT_DARK;
    // Divided by the zoom that painting multiplies by, so the outline is 1.4 screen points wide in
    // a tile of any size.
    n.style.stroke_width = 1.4f / zoom;
    n.style.font_size = 14.0f;
    return icon;
}

}  // namespace corv
