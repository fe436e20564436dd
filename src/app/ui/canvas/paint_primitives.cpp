/*
 * Turns strokes, polygons and diagram text into draw-list commands. Callers get a Painter from
 * make_painter and pass it to paint_path, fill_polygon or paint_text, which reject what cannot be
 * drawn, convert the premultiplied colour through to_draw_color and then write to the painter's
 * list. The list's current clip rectangle decides which dashes, text lines and pieces of long
 * lines are emitted, so the caller must have set it first. Text is wrapped in document units and
 * placed in screen points, and the two scales meet only in the view transform.
 */
#include "app/ui/canvas/paint_primitives.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "app/ui/canvas/diagram_text_rows.h"
#include "app/ui/glyph_cache.h"
#include "app/ui/canvas/wrapped_text_cache.h"
#include "model/text_measure.h"
#include "model/triangulate.h"

namespace corv {

namespace {

ImVec2 im(Vec2 p) { return {p.x, p.y}; }

std::vector<ImVec2> to_im(std::span<const Vec2> points) {
    std::vector<ImVec2> out;
    out.reserve(points.size());
    for (Vec2 p : points) out.push_back(im(p));
    return out;
}

// Twice the signed area; positive runs clockwise on the screen (y down).
float signed_area2(std::span<const Vec2> pts) {
    // The modulo closes the outline from the last point to the first. The unit square (0,0),
    // (1,0), (1,1), (0,1) sums to 0 + 1 + 1 + 0 = 2, positive because it turns right, then down.
    float s = 0.0f;
    for (std::size_t i = 0; i < pts.size(); ++i) {
        const Vec2 p = pts[i], q = pts[(i + 1) % pts.size()];
        s += p.x * q.y - q.x * p.y;
    }
    return s;
}

// Lines this long are laid out piece by piece, so that only the pieces in
// view are drawn.
constexpr std::size_t LONG_LINE_BYTES = 512;
constexpr std::size_t PIECE_BYTES = 256;

// UTF-8 bytes after the first of a character have the form 10xxxxxx; a cut in front of one would
// split the character.
bool continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Start of the character that ends at `end`.
std::size_t last_char_start(std::string_view s, std::size_t end) {
    // `end` is exclusive. For the bytes 61 C3 A9 and end 3, the loop steps over A9 to i = 2, and
    // the result is 1, where C3 starts the character.
    std::size_t i = end;
    while (i > 0 && continuation(s[i - 1])) --i;
    return i > 0 ? i - 1 : 0;
}

std::size_t first_char_end(std::string_view s, std::size_t begin) {
    std::size_t i = begin + 1;
    while (i < s.size() && continuation(s[i])) ++i;
    return std::min(i, s.size());
}

// The range [first, last) of the n lines whose glyphs may reach into the
// clip rectangle vertically; a line's glyphs stay within one font size of
// its slot centre.
std::pair<std::size_t, std::size_t> rows_in_view(const ViewTransform& view, const Rect& box, float font_size,
                                                 std::size_t n, const Rect& clip) {
    // Inverts the line layout: slot i is centred at top + (i + 0.5) × l in document units, with
    // the block centred in the box. With font size 10, zoom 1, origin 0, a box from y 0 to 130 and
    // 10 lines, l is 13 and top 0; a clip from 26 to 52 gives lo = -1 and hi = 7, so rows 0 to 6.
    // Needs a zoom and font size above 0, which paint_text has ensured.
    const double l = 1.3 * double(font_size);
    const double top = 0.5 * (double(box.min.y) + double(box.max.y)) - double(n) * l / 2.0;
    const double s = double(font_size) * view.zoom;
    const auto row = [&](double y) { return ((y - view.origin.y) / view.zoom - top) / l - 0.5; };
    const double lo = std::floor(row(double(clip.min.y) - s)) - 1.0;
    const double hi = std::ceil(row(double(clip.max.y) + s)) + 2.0;
    if (!(lo <= hi)) return {0, 0};  // not a number
    const double count = static_cast<double>(n);
    // Clamped while still double, because converting a negative or oversized double to size_t is
    // undefined.
    return {static_cast<std::size_t>(std::clamp(lo, 0.0, count)),
            static_cast<std::size_t>(std::clamp(hi, 0.0, count))};
}

}  // namespace

void stroke_line(ImDrawList& list, Vec2 a, Vec2 b, ImU32 color, float width) {
    if (!finite(a) || !finite(b)) return;
    list.PathLineTo(im(a));
    list.PathLineTo(im(b));
    list.PathStroke(color, ImDrawFlags_None, width);
}

void stroke_rect(ImDrawList& list, const Rect& r, ImU32 color, float rounding, float width) {
    if (!finite(r) || (color & IM_COL32_A_MASK) == 0) return;
    list.PathRect(im(r.min), im(r.max), rounding);
    list.PathStroke(color, ImDrawFlags_Closed, width);
}

void fill_rect(ImDrawList& list, const Rect& r, ImU32 color, float rounding) {
    if (!finite(r)) return;
    list.AddRectFilled(im(r.min), im(r.max), color, rounding);
}

// Reads the top of the list's clip stack, so at least one clip rectangle must have been pushed.
Rect Painter::clip() const {
    const ImVec2 a = list->GetClipRectMin(), b = list->GetClipRectMax();
    return {{a.x, a.y}, {b.x, b.y}};
}

Painter make_painter(ImDrawList* list) {
    // Without a toolkit context GetIO cannot be called, so the density falls back to 1, as it does
    // for a scale that is not above 0.
    const float ppp = ImGui::GetCurrentContext() ? ImGui::GetIO().DisplayFramebufferScale.x : 1.0f;
    return Painter{list, &diagram_glyphs(), ppp > 0.0f ? ppp : 1.0f};
}

ImU32 to_draw_color(PaintColor c) {
    // The draw list multiplies by alpha when blending, so premultiplied channels would be darkened
    // twice. Half-covered red (128, 0, 0, 128) becomes (255, 0, 0, 128).
    const Rgba s = unpremultiply(c);
    return IM_COL32(s.r, s.g, s.b, s.a);
}

void paint_path(Painter& painter, std::span<const Vec2> points, bool closed, Stroke stroke,
                bool dashed) {
    // Written as a negated comparison so that a NaN width is rejected too.
    if (!(stroke.width > 0.0f) || stroke.color.transparent() || points.size() < 2) return;
    const ImU32 col = to_draw_color(stroke.color);
    if (!dashed) {
        // One bad point drops the whole solid path, whereas a dashed path loses only the segments
        // that touch it.
        if (!all_finite(points)) return;
        const std::vector<Vec2> pts = without_repeats(points, closed);
        if (pts.size() < 2) return;
        const std::vector<ImVec2> ipts = to_im(pts);
        painter.list->AddPolyline(ipts.data(), static_cast<int>(ipts.size()), col,
                                  closed ? ImDrawFlags_Closed : ImDrawFlags_None, stroke.width);
        return;
    }
    const Rect clip = painter.clip();
    for (const Segment& s : dash_pieces(points, closed, stroke.width, &clip)) {
        const Rect box{{std::min(s.a.x, s.b.x), std::min(s.a.y, s.b.y)},
                       {std::max(s.a.x, s.b.x), std::max(s.a.y, s.b.y)}};
        // Half the stroke plus one point for the soft edge. At width 4 the margin is 3, so a dash
        // ending 2 points left of the clip is kept and one ending 4 points left is skipped.
        const float m = stroke.width * 0.5f + 1.0f;
        if (box.max.x + m < clip.min.x || box.min.x - m > clip.max.x || box.max.y + m < clip.min.y ||
            box.min.y - m > clip.max.y)
            continue;
        stroke_line(*painter.list, s.a, s.b, col, stroke.width);
    }
}

void fill_polygon(Painter& painter, std::span<const Vec2> points, PaintColor color, bool convex) {
    if (color.transparent() || points.size() < 3 || !all_finite(points)) return;
    const ImU32 col = to_draw_color(color);
    ImDrawList& list = *painter.list;
    if (convex) {
        // The toolkit's convex fill is the same fan with an anti-aliased rim,
        // which it grows outwards for clockwise outlines.
        std::vector<Vec2> pts = without_repeats(points, true);
        if (pts.size() < 3) return;
        if (signed_area2(pts) < 0.0f) std::reverse(pts.begin(), pts.end());
        const std::vector<ImVec2> ipts = to_im(pts);
        list.AddConvexPolyFilled(ipts.data(), static_cast<int>(ipts.size()), col);
        return;
    }
    // The triangles index `points` as given, so repeats are not removed here: vertex i must stay
    // point i. Returning on an empty result comes before PrimReserve, whose reserved counts must
    // be written in full.
    const std::vector<Triangle> tris = ear_clip_triangles(points);
    if (tris.empty()) return;
    const int vtx = static_cast<int>(points.size()), idx = static_cast<int>(tris.size() * 3);
    list.PrimReserve(idx, vtx);  // splits the command first when 16-bit indices run out
    // Read after PrimReserve, which may restart numbering at 0 for a new vertex block, and before
    // PrimWriteVtx, which advances the counter.
    const ImDrawIdx base = static_cast<ImDrawIdx>(list._VtxCurrentIdx);
    const ImVec2 uv = ImGui::GetFontTexUvWhitePixel();
    for (Vec2 p : points) list.PrimWriteVtx(im(p), uv, col);
    for (const Triangle& t : tris)
        for (std::uint32_t i : t) list.PrimWriteIdx(static_cast<ImDrawIdx>(base + i));
}

bool text_paints_nothing(std::string_view s) {
    const auto space = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
    };
    // An empty text passes as blank. Only ASCII white space counts, so a no-break space is still
    // painted.
    for (char c : s)
        if (!space(c)) return false;
    return true;
}

void paint_text(Painter& painter, const ViewTransform& view, std::string_view text, const Rect& box,
                float font_size, bool bold, PaintColor color, bool left_align) {
    if (!view.usable() || text_paints_nothing(text)) return;
    const float s = font_size * view.zoom;
    if (s < TEXT_BAR_BELOW) {
        // Fading can round a faint colour away: alpha 1 gives 0.35 + 0.5, whose integer part is 0.
        const PaintColor bar = fade(color, 0.35f);
        if (bar.transparent()) return;
        fill_rect(*painter.list, text_bar_rect(view, box, font_size), to_draw_color(bar));
        return;
    }
    // A NaN size fails the comparison with TEXT_BAR_BELOW and is stopped here, before it reaches
    // wrapping or layout.
    if (color.transparent() || !std::isfinite(s) || !finite(box) || !finite(view.origin)) return;
    const int frame = ImGui::GetCurrentContext() ? ImGui::GetFrameCount() : 0;
    // Wrapping takes the document font size and box width, so zooming does not move the line
    // breaks.
    const std::vector<std::string>& lines = wrapped_text_cache().lines(text, font_size, bold, box.width(), frame);
    const DiagramTextRows rows(painter, s, bold, to_draw_color(color));
    const Rect clip = painter.clip();
    // Glyphs reach at most about one font size beyond their advances.
    const float left = clip.min.x - s, right = clip.max.x + s;
    std::size_t budget = MAX_TEXT_BYTES_DRAWN;
    const auto [first, last] = rows_in_view(view, box, font_size, lines.size(), clip);
    for (std::size_t i = first; i < last && budget > 0; ++i) {
        const std::string_view line = lines[i];
        // An empty line draws nothing but keeps its index, so the lines below it stay in their
        // slots.
        if (line.empty()) continue;
        if (line.size() <= LONG_LINE_BYTES) {
            const Vec2 size = rows.measure(line);
            const Vec2 at = text_line_position(view, box, font_size, lines.size(), i, size.x, size.y, left_align);
            if (at.x > right || at.x + size.x < left) continue;
            rows.draw(line, at);
            // The min keeps the unsigned budget from wrapping past 0, which would let the loop run
            // on.
            budget -= std::min(budget, line.size());
            continue;
        }
        // Pieces at character boundaries, each placed after the one before
        // with the kerning across the seam.
        std::vector<std::pair<std::size_t, double>> starts;  // byte, offset from the line start
        // Kept in double, since rounding would add up over the many pieces of a long line.
        double offset = 0.0;
        float height = 0.0f;
        for (std::size_t b = 0; b < line.size();) {
            std::size_t e = std::min(b + PIECE_BYTES, line.size());
            while (e < line.size() && continuation(line[e])) ++e;
            if (b > 0) {
                const std::size_t p = last_char_start(line, b), q = first_char_end(line, b);
                // Kerning is the width of the pair less the widths of its two characters: a pair
                // 17 wide made of 10 and 9 shifts the next piece by -2.
                offset += rows.measure(line.substr(p, q - p)).x - rows.measure(line.substr(p, b - p)).x -
                          rows.measure(line.substr(b, q - b)).x;
            }
            starts.push_back({b, offset});
            const Vec2 m = rows.measure(line.substr(b, e - b));
            offset += m.x;
            height = m.y;
            b = e;
        }
        // Placement needs the full line width, so all pieces are measured before the first is
        // drawn.
        const Vec2 at = text_line_position(view, box, font_size, lines.size(), i, static_cast<float>(offset), height,
                                           left_align);
        for (std::size_t k = 0; k < starts.size() && budget > 0; ++k) {
            const std::size_t b = starts[k].first;
            const std::size_t e = k + 1 < starts.size() ? starts[k + 1].first : line.size();
            const double x0 = at.x + starts[k].second;
            // A piece ends where the next starts, seam kerning included; the last ends at the
            // line's full width.
            const double x1 = k + 1 < starts.size() ? at.x + starts[k + 1].second : at.x + offset;
            if (x0 > right || x1 < left) continue;
            rows.draw(line.substr(b, e - b), {static_cast<float>(x0), at.y});
            budget -= std::min(budget, e - b);
        }
    }
}

}  // namespace corv
