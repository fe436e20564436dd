/*
 * Holds the arithmetic behind painting; nothing here draws, and no state outlives a call. Colours
 * pass between straight and premultiplied alpha. Outlines lose repeated points or are cut into
 * dashes in the units they arrive in, while text positions and fitted views go from document to
 * screen space by multiplying with a zoom and adding an origin. The icon builder joins these
 * parts, returning a node centred on the origin together with the view that carries it into a
 * rectangle.
 */
#include "app/ui/paint_geometry.h"

#include <algorithm>
#include <cmath>

#include "model/colors.h"
#include "model/doc_ops.h"

namespace corv {

namespace {

// Worked in integers on the doubled product: c = 200 and a = 128 give (51200 + 255) / 510 = 100.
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
    return {channel_times_alpha(c.r, c.a), channel_times_alpha(c.g, c.a),
            channel_times_alpha(c.b, c.a), c.a};
}

// Scales alpha along with the colour channels, as premultiplied colours need. The negated test
// sends a NaN to 0 as well, and both range tests come before the cast because converting an
// out-of-range float is undefined.
PaintColor fade(PaintColor c, float f) {
    const auto one = [f](std::uint8_t v) {
        const float x = static_cast<float>(v) * f + 0.5f;
        if (!(x >= 0.0f)) return std::uint8_t{0};
        if (x >= 255.0f) return std::uint8_t{255};
        return static_cast<std::uint8_t>(x);
    };
    return {one(c.r), one(c.g), one(c.b), one(c.a)};
}

// Undoes premultiply only approximately: 200 at alpha 128 is stored as 100 and comes back as 199.
// Alpha 0 returns early, since it would be the divisor.
Rgba unpremultiply(PaintColor c) {
    if (c.a == 0) return {};
    const auto one = [a = unsigned{c.a}](std::uint8_t v) {
        const unsigned x = (2u * v * 255u + a) / (2u * a);  // rounded half up
        // A channel larger than its alpha would give more than 255 and wrap in the cast.
        return static_cast<std::uint8_t>(std::min(x, 255u));
    };
    return {one(c.r), one(c.g), one(c.b), c.a};
}

std::vector<Vec2> without_repeats(std::span<const Vec2> points, bool closed) {
    std::vector<Vec2> out;
    out.reserve(points.size());
    for (Vec2 p : points)
        if (out.empty() || !(out.back() == p)) out.push_back(p);
    // The closing edge already leads back to the first point, so a last point equal to it would
    // add an edge of no length. One point is kept even when all are equal.
    if (closed)
        while (out.size() > 1 && out.back() == out.front()) out.pop_back();
    return out;
}

// Walks the outline with one running pattern, so dashes continue round corners. Width 2 gives
// dashes of 8 and gaps of 6: an open line of length 20 yields pieces 0–8 and 14–20. Widths below 1
// use the pattern of width 1.
std::vector<Segment> dash_pieces(std::span<const Vec2> points, bool closed, float width,
                                 const Rect* clip) {
    std::vector<Segment> out;
    if (points.size() < 2) return out;
    const float u = std::max(width, 1.0f);
    const float dash = 4.0f * u, gap = 3.0f * u;
    const float margin = width * 0.5f + 1.0f;
    bool on = true;
    float left = dash;  // what remains of the current dash or gap
    // A closed outline gets one more round, in which the modulo leads from the last point to the
    // first.
    const std::size_t count = points.size() + (closed ? 1 : 0);
    for (std::size_t i = 1; i < count; ++i) {
        const Vec2 a = points[i - 1], b = points[i % points.size()];
        const float len = length(b - a);
        if (!(len > 0.0f)) continue;
        if (clip) {
            const Rect seg{{std::min(a.x, b.x) - margin, std::min(a.y, b.y) - margin},
                           {std::max(a.x, b.x) + margin, std::max(a.y, b.y) + margin}};
            if (seg.max.x < clip->min.x || seg.min.x > clip->max.x || seg.max.y < clip->min.y ||
                seg.min.y > clip->max.y) {
                // Unseen: carry the pattern over the whole segment at once.
                float rest = len;
                // Finish the current dash or gap, drop whole periods, then step into what remains.
                // With dash 4, gap 3, 2 left of a dash and length 20: 18 remain, 18 mod 7 is 4,
                // the gap takes 3, and the next dash is entered by 1, leaving 3.
                if (rest >= left) {
                    rest -= left;
                    on = !on;
                    const float period = dash + gap;
                    rest = std::fmod(rest, period);
                    const float first = on ? dash : gap;
                    if (rest >= first) {
                        rest -= first;
                        on = !on;
                    }
                    left = (on ? dash : gap) - rest;
                } else {
                    left -= rest;
                }
                continue;
            }
        }
        const Vec2 d = b - a;
        float pos = 0.0f;
        while (pos < len) {
            const float step = std::min(left, len - pos);
            if (on) out.push_back({a + d * (pos / len), a + d * ((pos + step) / len)});
            pos += step;
            left -= step;
            if (left <= 0.0f) {
                on = !on;
                left = on ? dash : gap;
            }
        }
    }
    return out;
}

// The base is 0.9 times as wide as the head is long. When both points coincide the direction stays
// zero and all three corners fall on the tip, which avoids a division by zero.
ArrowHead arrow_head(Vec2 tip, Vec2 before, float edge_width) {
    Vec2 d = tip - before;
    const float len = length(d);
    if (len > 0.0f) d = d / len;
    const float l = arrow_length(edge_width);
    const Vec2 base = tip - d * l;
    const Vec2 side{-d.y * l * 0.45f, d.x * l * 0.45f};
    return {tip, base + side, base - side};
}

Rect text_bar_rect(const ViewTransform& view, const Rect& box, float font_size) {
    const Vec2 c = box.center();
    const Vec2 half{0.6f * box.width() * 0.5f, 0.6f * font_size * 0.5f};
    return {view.to_screen(c - half), view.to_screen(c + half)};
}

// The box and font size are in document units, but gw and gh are screen sizes, taken off after
// zooming. Font size 10 with two lines around y = 100 gives line height 13, top 87 and line
// centres 93.5 and 106.5.
Vec2 text_line_position(const ViewTransform& view, const Rect& box, float font_size,
                        std::size_t line_count, std::size_t i, float gw, float gh,
                        bool left_align) {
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
    // At least 1 each way, so that the divisions below stay finite for degenerate bounds.
    const Vec2 size{std::max(grown.width(), 1.0f), std::max(grown.height(), 1.0f)};
    const float zoom =
        min_number(min_number(rect.width() / size.x, rect.height() / size.y), max_zoom);
    // This origin puts the centre of the bounds on the centre of the rectangle at whatever zoom
    // was chosen.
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
    n.style.fill = text ? Rgba{} : unpremultiply(fill);
    n.style.stroke = text ? Rgba{} : PRIMARY;
    n.style.text = TEXT_DARK;
    // Divided by the zoom so that scaling by it gives 1.4 again, whatever the icon's size.
    n.style.stroke_width = 1.4f / zoom;
    n.style.font_size = 14.0f;
    return icon;
}

}  // namespace corv
