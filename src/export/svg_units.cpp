/*
 * Cuts an SVG text into its root line, definitions and drawn units, and works out from a unit's
 * text which area it can paint. split_svg_units relies on one element per line, and the box and
 * row functions then read the attributes of a single unit. No general XML parsing takes place: a
 * layout, path command or number that does not fit gives none rather than a guess. The units are
 * views into the caller's text, which must outlive them.
 */
#include "export/svg_units.h"

#include <algorithm>
#include <charconv>

namespace corv {

namespace {

bool starts_with(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

// Strips both "\n" and "\r\n", so that ends of lines can be compared without regard to their
// style.
std::string_view trim_line_end(std::string_view s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// The value of attribute `name` within [0, limit) of the unit.
std::optional<std::string_view> attribute(std::string_view unit, std::string_view name, std::size_t limit) {
    // The limit bounds where the name is looked for; the closing quote is searched in the whole
    // unit.
    const std::string_view head = unit.substr(0, limit);
    for (std::size_t at = head.find(name); at != std::string_view::npos; at = head.find(name, at + 1)) {
        const std::size_t from = at + name.size() + 2;
        // The space before and the equals sign and quote after make it a whole name, so "width"
        // does not match inside "stroke-width", nor "x" inside "rx".
        if (at == 0 || head[at - 1] != ' ' || head.substr(at + name.size(), 2) != "=\"") continue;
        const std::size_t to = unit.find('"', from);
        if (to == std::string_view::npos) return std::nullopt;
        return unit.substr(from, to - from);
    }
    return std::nullopt;
}

// A tag without '>' counts as reaching to the end of the unit.
std::size_t first_tag_end(std::string_view unit) {
    const std::size_t end = unit.find('>');
    return end == std::string_view::npos ? unit.size() : end;
}

}  // namespace

std::optional<SvgUnits> split_svg_units(std::string_view svg) {
    SvgUnits out;
    std::size_t at = 0;
    // Returns the line with its line break and moves on. A last line without a break runs to the
    // end of the text.
    const auto next_line = [&]() -> std::string_view {
        const std::size_t end = svg.find('\n', at);
        const std::size_t stop = end == std::string_view::npos ? svg.size() : end + 1;
        const std::string_view line = svg.substr(at, stop - at);
        at = stop;
        return line;
    };
    if (!starts_with(svg, "<svg ")) return std::nullopt;
    out.root = next_line();
    if (trim_line_end(out.root).empty() || trim_line_end(out.root).back() != '>') return std::nullopt;
    bool closed = false;
    while (at < svg.size()) {
        const std::size_t start = at;
        std::string_view line = next_line();
        if (trim_line_end(line) == "</svg>") {
            closed = true;
            // Only white space may follow the end.
            if (svg.substr(at).find_first_not_of(" \t\r\n") != std::string_view::npos) return std::nullopt;
            break;
        }
        if (starts_with(line, "<text")) {
            // A text block ends with its end tag; a raw line break inside it
            // does not end it.
            while (trim_line_end(line).size() < 7 ||
                   trim_line_end(line).substr(trim_line_end(line).size() - 7) != "</text>") {
                // A text block that is still open at the end of the input makes the whole split
                // fail.
                if (at >= svg.size()) return std::nullopt;
                next_line();
                // The view is taken again from the block's start, so it grows by one raw line a
                // round while remaining one piece of the input.
                line = svg.substr(start, at - start);
            }
        }
        // Definitions are kept apart, as they paint nothing themselves. Blank lines are dropped,
        // and the other lines keep their order, which is the painting order.
        if (starts_with(line, "<defs>")) out.defs.push_back(line);
        else if (!trim_line_end(line).empty()) out.units.push_back(line);
    }
    if (!closed) return std::nullopt;
    return out;
}

std::optional<double> unit_number_attribute(std::string_view unit, std::string_view name) {
    const std::optional<std::string_view> value = attribute(unit, name, first_tag_end(unit));
    if (!value) return std::nullopt;
    double v = 0.0;
    const auto r = std::from_chars(value->data(), value->data() + value->size(), v);
    // The number must fill the whole value: "100%" leaves the percent sign over and gives none, so
    // a background rect sized in percent has no known box.
    if (r.ec != std::errc{} || r.ptr != value->data() + value->size()) return std::nullopt;
    return v;
}

// Numbers are taken in turn as x and y. "M10 20 L30 5 Z" starts the box at (10, 20) and widens it
// to x 10 to 30 and y 5 to 20.
std::optional<UnitBox> path_points_box(std::string_view unit) {
    if (!starts_with(unit, "<path ")) return std::nullopt;
    const std::optional<std::string_view> d = attribute(unit, "d", first_tag_end(unit));
    if (!d) return std::nullopt;
    UnitBox box{0, 0, 0, 0};
    bool any = false, want_x = true;
    double x = 0.0;
    const char* p = d->data();
    const char* end = p + d->size();
    while (p < end) {
        const char c = *p;
        if (c == ' ' || c == 'M' || c == 'L' || c == 'Z') {
            ++p;
            continue;
        }
        double v = 0.0;
        const auto r = std::from_chars(p, end, v);
        // A curve or a relative command ends up here, since its letter is no number. Reading its
        // numbers as points would give a wrong box.
        if (r.ec != std::errc{}) return std::nullopt;
        p = r.ptr;
        if (want_x) {
            x = v;
        } else if (!any) {
            // The first point seeds the box, so that the origin is not drawn into it.
            box = {x, v, x, v};
            any = true;
        } else {
            box = {std::min(box.x0, x), std::min(box.y0, v), std::max(box.x1, x), std::max(box.y1, v)};
        }
        want_x = !want_x;
    }
    // An x left without its y means that the pairs were misread.
    if (!any || !want_x) return std::nullopt;
    return box;
}

std::optional<UnitBox> unit_box(std::string_view unit) {
    if (starts_with(unit, "<path ")) {
        const std::optional<UnitBox> box = path_points_box(unit);
        if (!box) return std::nullopt;
        // A path without a stroke width, such as one with stroke "none", counts as width 0.
        const double half = unit_number_attribute(unit, "stroke-width").value_or(0.0) / 2.0;
        if (!(half >= 0.0)) return std::nullopt;
        return UnitBox{box->x0 - half, box->y0 - half, box->x1 + half, box->y1 + half};
    }
    if (starts_with(unit, "<rect ") || starts_with(unit, "<image ")) {
        const std::optional<double> x = unit_number_attribute(unit, "x"), y = unit_number_attribute(unit, "y");
        const std::optional<double> w = unit_number_attribute(unit, "width"), h = unit_number_attribute(unit, "height");
        // Width and height must be present and not negative, or the right and bottom edges would
        // lie before x and y.
        if (!x || !y || !w || !h || !(*w >= 0.0) || !(*h >= 0.0)) return std::nullopt;
        return UnitBox{*x, *y, *x + *w, *y + *h};
    }
    return std::nullopt;
}

std::optional<UnitRows> unit_rows(std::string_view unit) {
    // One unit beyond what is drawn covers anti-aliasing and rounding.
    constexpr double ROOM = 1.0;
    if (starts_with(unit, "<path ")) {
        const std::optional<UnitBox> box = path_points_box(unit);
        if (!box) return std::nullopt;
        // Round joins and caps reach half the stroke beyond the points.
        const double half = unit_number_attribute(unit, "stroke-width").value_or(0.0) / 2.0;
        if (!(half >= 0.0)) return std::nullopt;
        return UnitRows{box->y0 - half - ROOM, box->y1 + half + ROOM};
    }
    if (starts_with(unit, "<rect ") || starts_with(unit, "<image ")) {
        const std::optional<double> y = unit_number_attribute(unit, "y");
        const std::optional<double> h = unit_number_attribute(unit, "height");
        if (!y || !h || !(*h >= 0.0)) return std::nullopt;
        return UnitRows{*y - ROOM, *y + *h + ROOM};
    }
    if (starts_with(unit, "<text ")) {
        const std::optional<double> size = unit_number_attribute(unit, "font-size");
        if (!size || !(*size >= 0.0)) return std::nullopt;
        std::optional<UnitRows> rows;
        // The text tag itself carries no y, so each line's own tag is read: the view starts at the
        // tspan, whose '>' then bounds the attribute search. One line without a y leaves the rows
        // of the whole block unknown.
        for (std::size_t at = unit.find("<tspan "); at != std::string_view::npos; at = unit.find("<tspan ", at + 1)) {
            const std::string_view tag = unit.substr(at);
            const std::optional<double> y = unit_number_attribute(tag, "y");
            if (!y) return std::nullopt;
            if (!rows) rows = UnitRows{*y, *y};
            rows->top = std::min(rows->top, *y);
            rows->bottom = std::max(rows->bottom, *y);
        }
        if (!rows) return std::nullopt;
        // Baselines: fallback glyphs may stand far taller than the line.
        rows->top -= 3.0 * *size + ROOM;
        // With baselines at 100 and 120 and a font size of 14, the rows run from 100 - 42 - 1 = 57
        // to 120 + 42 + 1 = 163.
        rows->bottom += 3.0 * *size + ROOM;
        return rows;
    }
    // An unknown element must not get a guessed range, or it could be left out of rows that it
    // paints.
    return std::nullopt;
}

}  // namespace corv
