/*
 * Turns outlines, polygons and text into commands on an ImGui draw list. Colours arrive
 * premultiplied and are converted to straight alpha just before they are handed over, and input
 * that would show nothing returns early. Dashes are cut and text is placed by the geometry
 * helpers. Text is drawn from the glyph cache when that has the wanted weight, otherwise with
 * ImGui's current font, and shrinks to a plain bar when too small to read.
 */
#include "app/ui/paint_primitives.h"

#include <algorithm>
#include <cfloat>
#include <vector>

#include "app/ui/glyph_cache.h"
#include "app/ui/ui_fonts.h"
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

// An empty string counts as blank. Only ASCII white space is tested, so a no-break space counts as
// text.
bool is_blank(std::string_view s) {
    const auto space = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
    };
    for (char c : s)
        if (!space(c)) return false;
    return true;
}

// Twice the signed area; positive runs clockwise on the screen (y down).
float signed_area2(std::span<const Vec2> pts) {
    // The modulo closes the ring. The unit square (0,0), (1,0), (1,1), (0,1) sums to +2, which is
    // clockwise with y pointing down.
    float s = 0.0f;
    for (std::size_t i = 0; i < pts.size(); ++i) {
        const Vec2 p = pts[i], q = pts[(i + 1) % pts.size()];
        s += p.x * q.y - q.x * p.y;
    }
    return s;
}

}  // namespace

// Reads the top of the draw list's clip stack at the time of the call, so a clip rectangle must
// have been pushed.
Rect Painter::clip() const {
    const ImVec2 a = list->GetClipRectMin(), b = list->GetClipRectMax();
    return {{a.x, a.y}, {b.x, b.y}};
}

Painter make_painter(ImDrawList* list) {
    // ImGui's IO may be read only while a context exists. Without one, or with a scale that is not
    // positive, one pixel per point is assumed.
    const float ppp = ImGui::GetCurrentContext() ? ImGui::GetIO().DisplayFramebufferScale.x : 1.0f;
    return Painter{list, &diagram_glyphs(), ppp > 0.0f ? ppp : 1.0f};
}

ImU32 to_draw_color(PaintColor c) {
    const Rgba s = unpremultiply(c);
    return IM_COL32(s.r, s.g, s.b, s.a);
}

void paint_path(Painter& painter, std::span<const Vec2> points, bool closed, Stroke stroke,
                bool dashed) {
    // The negated comparison also turns away a width that is NaN.
    if (!(stroke.width > 0.0f) || stroke.color.transparent() || points.size() < 2) return;
    const ImU32 col = to_draw_color(stroke.color);
    if (!dashed) {
        const std::vector<Vec2> pts = without_repeats(points, closed);
        if (pts.size() < 2) return;
        const std::vector<ImVec2> ipts = to_im(pts);
        painter.list->AddPolyline(ipts.data(), static_cast<int>(ipts.size()), col,
                                  closed ? ImDrawFlags_Closed : ImDrawFlags_None, stroke.width);
        return;
    }
    const Rect clip = painter.clip();
    // dash_pieces skips only whole segments outside the clip. A long segment that is partly
    // visible still yields all its dashes, so each is tested again here, with half the line width
    // and one unit to spare.
    for (const Segment& s : dash_pieces(points, closed, stroke.width, &clip)) {
        const Rect box{{std::min(s.a.x, s.b.x), std::min(s.a.y, s.b.y)},
                       {std::max(s.a.x, s.b.x), std::max(s.a.y, s.b.y)}};
        const float m = stroke.width * 0.5f + 1.0f;
        if (box.max.x + m < clip.min.x || box.min.x - m > clip.max.x || box.max.y + m < clip.min.y ||
            box.min.y - m > clip.max.y)
            continue;
        painter.list->AddLine(im(s.a), im(s.b), col, stroke.width);
    }
}

void fill_polygon(Painter& painter, std::span<const Vec2> points, PaintColor color, bool convex) {
    if (color.transparent() || points.size() < 3) return;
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
    // The triangles index into the points as passed in, so repeats must stay: removing them here
    // would shift every later index.
    const std::vector<Triangle> tris = ear_clip_triangles(points);
    if (tris.empty()) return;
    const int vtx = static_cast<int>(points.size()), idx = static_cast<int>(tris.size() * 3);
    list.PrimReserve(idx, vtx);  // splits the command first when 16-bit indices run out
    // Read after the reservation, which may restart the vertex numbering, and before the writes
    // below, which advance it. Exactly the reserved numbers of vertices and indices must follow.
    const ImDrawIdx base = static_cast<ImDrawIdx>(list._VtxCurrentIdx);
    // The font texture's white pixel leaves the vertex colour as it is.
    const ImVec2 uv = ImGui::GetFontTexUvWhitePixel();
    for (Vec2 p : points) list.PrimWriteVtx(im(p), uv, col);
    for (const Triangle& t : tris)
        for (std::uint32_t i : t) list.PrimWriteIdx(static_cast<ImDrawIdx>(base + i));
}

void paint_text(Painter& painter, const ViewTransform& view, std::string_view text, const Rect& box,
                float font_size, bool bold, PaintColor color, bool left_align) {
    if (!view.usable() || is_blank(text)) return;
    const float s = font_size * view.zoom;
    // The limit applies to the size on screen: font size 14 at zoom 0.1 is 1.4 and becomes a bar,
    // fainter than the text would be.
    if (s < 2.0f) {
        const PaintColor bar = fade(color, 0.35f);
        if (bar.transparent()) return;
        const Rect r = text_bar_rect(view, box, font_size);
        painter.list->AddRectFilled(im(r.min), im(r.max), to_draw_color(bar));
        return;
    }
    if (color.transparent()) return;
    // Wrapped at the unzoomed font size and box width, so the line breaks do not change with the
    // zoom.
    const std::vector<std::string> lines = wrap_text(text, font_size, bold, box.width());
    const ImU32 col = to_draw_color(color);
    GlyphCache* glyphs = painter.glyphs && painter.glyphs->available(bold) ? painter.glyphs : nullptr;
    // The cache gets the frame number before it measures or draws anything here; without a context
    // there is none to give.
    if (glyphs && ImGui::GetCurrentContext()) glyphs->begin_frame(ImGui::GetFrameCount());
    ImFont* font = glyphs ? nullptr : ImGui::GetFont();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        // Skipped for drawing only: it still counts in the index and the line total, so a blank
        // line keeps its height.
        if (line.empty()) continue;
        if (glyphs) {
            const LineMetrics m = glyphs->measure(line, s, bold);
            const Vec2 at = text_line_position(view, box, font_size, lines.size(), i, m.width,
                                               m.height, left_align);
            glyphs->draw(*painter.list, line, s, bold, at, col, painter.pixels_per_point);
        } else {
            // The same converted size must serve measuring and drawing, or the text would sit off
            // centre. FLT_MAX and 0 keep ImGui from wrapping the line a second time.
            const float toolkit_size = toolkit_text_size(font, s);
            const ImVec2 size = font->CalcTextSizeA(toolkit_size, FLT_MAX, 0.0f, line.data(), line.data() + line.size());
            const Vec2 at = text_line_position(view, box, font_size, lines.size(), i, size.x,
                                               size.y, left_align);
            painter.list->AddText(font, toolkit_size, im(at), col, line.data(), line.data() + line.size());
        }
    }
}

}  // namespace corv
