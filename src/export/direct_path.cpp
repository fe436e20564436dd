/*
 * Reads a single SVG path element, in the one fixed spelling the writer uses, into points, paints
 * and a bounding box, and draws the result directly with cairo. Reading is strict: attributes must
 * come in the expected order, and anything else gives no value instead of a half-read path.
 * Drawing relies on a successful read, which guarantees at least one point.
 */
#include "export/direct_path.h"

#include <algorithm>
#include <charconv>

#include "export/svg_scanner.h"

namespace corv {

namespace {

class Reader : public SvgScanner {
public:
    using SvgScanner::SvgScanner;
    // Turns "#546e7a" into 84, 110 and 122, each divided by 255. The closing quote is left unread,
    // because the caller's next literal starts with it.
    bool colour(PathPaint& paint) {
        if (!literal("#")) return false;
        const std::optional<unsigned> hex6 = hex(6);
        if (!hex6) return false;
        const unsigned v = *hex6;
        paint.on = true;
        paint.r = ((v >> 16) & 255) / 255.0;
        paint.g = ((v >> 8) & 255) / 255.0;
        paint.b = (v & 255) / 255.0;
        return true;
    }
    // An opacity attribute's value and closing quote, after its name.
    bool opacity(PathPaint& paint) {
        const std::optional<double> a = number();
        // Written as a negated range test so that NaN is refused as well.
        if (!a || !(*a >= 0.0 && *a <= 1.0) || !literal("\"")) return false;
        paint.a = *a;
        return true;
    }
    bool at_end() const { return s_ == "/>\n" || s_ == "/>\r\n" || s_ == "/>"; }
};

}  // namespace

std::optional<DirectPath> read_direct_path(std::string_view unit) {
    Reader in(unit);
    DirectPath p;
    if (!in.literal("<path d=\"")) return std::nullopt;
    // "M x y L x y ... [Z]", as the writer joins points.
    for (bool first = true;; first = false) {
        // Each coordinate is followed by a space, the last one included: "M1 2 L3 4 Z" gives (1,
        // 2), (3, 4) and a closed path. A lone "Z" passes here but is refused below for having no
        // points.
        if (in.literal("Z")) {
            p.closed = true;
            break;
        }
        if (!in.literal(first ? "M" : "L")) break;
        const std::optional<double> x = in.number();
        if (!x || !in.literal(" ")) return std::nullopt;
        const std::optional<double> y = in.number();
        if (!y || !in.literal(" ")) return std::nullopt;
        p.points.push_back({*x, *y});
    }
    if (p.points.empty() || !in.literal("\" fill=\"")) return std::nullopt;
    if (!in.literal("none\"")) {
        if (!in.colour(p.fill)) return std::nullopt;
        if (in.literal("\" fill-opacity=\"")) {
            if (!in.opacity(p.fill)) return std::nullopt;
        } else if (!in.literal("\"")) {
            return std::nullopt;
        }
    }
    // Has to be tried before the general stroke prefix, which matches this text too. An element
    // with no stroke attribute at all is also accepted.
    if (in.literal(" stroke=\"none\"")) {
        // no stroke
    } else if (in.literal(" stroke=\"")) {
        if (!in.colour(p.stroke) || !in.literal("\" stroke-width=\"")) return std::nullopt;
        const std::optional<double> w = in.number();
        // Only round joins and caps are accepted, since draw_direct_path sets no others.
        if (!w || !(*w > 0.0) || !in.literal("\" stroke-linejoin=\"round\" stroke-linecap=\"round\"")) return std::nullopt;
        p.stroke_width = *w;
        if (in.literal(" stroke-opacity=\"") && !in.opacity(p.stroke)) return std::nullopt;
        if (in.literal(" stroke-dasharray=\"")) {
            const std::optional<double> on = in.number();
            if (!on || !in.literal(" ")) return std::nullopt;
            const std::optional<double> off = in.number();
            // Both lengths must be positive; a positive dash_on is what later tells the drawing to
            // use dashes.
            if (!off || !in.literal("\"") || !(*on > 0.0) || !(*off > 0.0)) return std::nullopt;
            p.dash_on = *on;
            p.dash_off = *off;
        }
    }
    if (!in.at_end()) return std::nullopt;
    // Round joins and caps reach half the line width beyond the points: (0, 0) to (10, 4) with
    // width 2 gives a box from (-1, -1) to (11, 5).
    const double half = p.stroke.on ? p.stroke_width / 2.0 : 0.0;
    p.box = {p.points[0].x, p.points[0].y, p.points[0].x, p.points[0].y};
    for (const DirectPath::Point& q : p.points)
        p.box = {std::min(p.box.x0, q.x), std::min(p.box.y0, q.y), std::max(p.box.x1, q.x), std::max(p.box.y1, q.y)};
    p.box = {p.box.x0 - half, p.box.y0 - half, p.box.x1 + half, p.box.y1 + half};
    return p;
}

bool draw_direct_path(cairo_t* cr, const DirectPath& p) {
    cairo_new_path(cr);
    cairo_move_to(cr, p.points[0].x, p.points[0].y);
    for (std::size_t i = 1; i < p.points.size(); ++i) cairo_line_to(cr, p.points[i].x, p.points[i].y);
    // Closing joins the last point to the first, so the stroke has a join there and not two caps.
    if (p.closed) cairo_close_path(cr);
    if (p.fill.on) {
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
        cairo_set_source_rgba(cr, p.fill.r, p.fill.g, p.fill.b, p.fill.a);
        // Keeps the path for the stroke, which is painted over the fill.
        cairo_fill_preserve(cr);
    }
    if (p.stroke.on) {
        cairo_set_line_width(cr, p.stroke_width);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_miter_limit(cr, 4.0);
        if (p.dash_on > 0.0) {
            const double dashes[2] = {p.dash_on, p.dash_off};
            cairo_set_dash(cr, dashes, 2, 0.0);
        } else {
            // Clears a dash pattern that an earlier path may have left on the context.
            cairo_set_dash(cr, nullptr, 0, 0.0);
        }
        cairo_set_source_rgba(cr, p.stroke.r, p.stroke.g, p.stroke.b, p.stroke.a);
        cairo_stroke_preserve(cr);
    }
    // Drops the preserved path so that it does not run into the next drawing.
    cairo_new_path(cr);
    // A cairo error sticks to its context, so a failure from before this call also returns false.
    return cairo_status(cr) == CAIRO_STATUS_SUCCESS;
}

}  // namespace corv
