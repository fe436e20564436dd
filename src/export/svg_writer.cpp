/*
 * Writes a diagram as SVG text by appending to one string, with later elements painted over
 * earlier ones. diagram_to_svg sizes the picture, derives the shift that moves document
 * coordinates into it, then makes three passes: connectors with arrowheads, nodes, and connector
 * labels. The routes found in the first pass are kept for the last. Elements end with a line
 * break, and read_svg_text_block and the shadow code match parts of this wording literally, so a
 * change of layout here has to be made there too.
 */
#include "export/svg_writer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "export/xml_text.h"
#include "model/fonts.h"
#include "model/route_bounds.h"
#include "model/shape_geometry.h"
#include "model/text_measure.h"

namespace corv {

namespace {

void append_colour(std::string& out, Rgba c) { append_hex_colour(out, c.r, c.g, c.b); }

// Node ids of a selection, sorted for lookups in large documents.
class IdFilter {
public:
    // Whether a selection was given is kept apart from the ids: no selection lets everything
    // through, while an empty one lets nothing through. The ids are sorted because the lookup is a
    // binary search.
    explicit IdFilter(std::optional<std::span<const Id>> selection) : active_(selection.has_value()) {
        if (selection) {
            ids_.assign(selection->begin(), selection->end());
            std::sort(ids_.begin(), ids_.end());
        }
    }
    bool node(Id id) const { return !active_ || std::binary_search(ids_.begin(), ids_.end(), id); }
    // A connector is written only when both of its ends are selected.
    bool edge(const Edge& e) const { return node(e.from) && node(e.to); }

private:
    bool active_;
    std::vector<Id> ids_;
};

// A filled triangle with its point at `tip`, facing away from `back`. Its size follows the line:
// width 2 gives a length of 2.2 x 2 + 7 = 11.4 and a half width of 0.45 x 11.4 = 5.13.
void append_arrowhead(std::string& out, Vec2 tip, Vec2 back, const EdgeStyle& style, Vec2 shift) {
    const float length = 2.2f * style.width + 7.0f;
    Vec2 d = tip - back;
    const float len = std::sqrt(d.x * d.x + d.y * d.y);
    // Two equal points give no direction; the zero vector avoids a division by zero and shrinks
    // the head to a single point.
    if (len > 0.0f) d = d / len;
    else d = {0.0f, 0.0f};
    const Vec2 base = tip - d * length;
    const Vec2 half = Vec2{-d.y, d.x} * (0.45f * length);
    const Vec2 head[3] = {tip, base + half, base - half};
    out += "<path d=\"";
    append_svg_path_data(out, head, true, shift);
    out += "\" fill=\"";
    append_colour(out, style.color);
    out += "\"/>\n";
}

// Writes into an attribute the caller has opened and will close. A partly transparent fill
// therefore closes the colour itself and leaves the opacity value open: alpha 128 adds 128 / 255 =
// 0.502.
void append_fill_value(std::string& out, Rgba fill) {
    if (fill.a == 0) {
        out += "none";
        return;
    }
    append_colour(out, fill);
    if (fill.a < 255) {
        out += "\" fill-opacity=\"";
        append_fixed(out, fill.a / 255.0f, 3);
    }
}

// The outline comes first and the text last, so that decorations and person parts lie on the fill
// and the text stays on top.
void append_node(std::string& out, const Node& node, Vec2 shift) {
    const Rect box = node_box(node);
    const Style& st = node.style;
    out += "<path d=\"";
    append_svg_path_data(out, shape_outline(node.shape, box), true, shift);
    out += "\" fill=\"";
    append_fill_value(out, st.fill);
    out += "\" ";
    append_svg_stroke_attrs(out, st.stroke, st.stroke_width, st.dashed);
    // Must stay the same text as SVG_SHADOW_REFERENCE, which without_shadow_reference searches
    // for.
    if (st.shadow) out += " filter=\"url(#sh)\"";
    out += "/>\n";
    for (const Polyline& line : shape_decorations(node.shape, box)) {
        out += "<path d=\"";
        append_svg_path_data(out, line, false, shift);
        out += "\" fill=\"none\" ";
        // Inner lines stay solid even when the outline is dashed.
        append_svg_stroke_attrs(out, st.stroke, st.stroke_width, false);
        out += "/>\n";
    }
    for (const Polygon& part : person_parts(node.shape, box)) {
        out += "<path d=\"";
        append_svg_path_data(out, part, true, shift);
        out += "\" fill=\"";
        // Without a visible stroke the figure takes the text colour, or it would have no colour to
        // show in.
        append_colour(out, st.stroke.a == 0 ? st.text : st.stroke);
        out += "\" fill-opacity=\"0.85\"/>\n";
    }
    write_svg_text(out, node.text, shape_text_box(node.shape, box), st.font_size, st.bold, st.text,
                   node.shape == Shape::Person, shift);
}

// A nearly opaque white plate goes under the text so that the connector does not run through the
// letters. The text box is 4 units narrower on each side than the plate.
void append_label(std::string& out, const Edge& edge, const Route& route, Vec2 shift) {
    const Rect box = edge_label_box(edge.label, edge.style.font_size, route_midpoint(route));
    out += "<rect x=\"";
    append_fixed(out, box.min.x + shift.x, 2);
    out += "\" y=\"";
    append_fixed(out, box.min.y + shift.y, 2);
    out += "\" width=\"";
    append_fixed(out, box.max.x - box.min.x, 2);
    out += "\" height=\"";
    append_fixed(out, box.max.y - box.min.y, 2);
    out += "\" rx=\"4\" fill=\"#ffffff\" fill-opacity=\"0.92\"/>\n";
    const Rect text_box{{box.min.x + 4.0f, box.min.y}, {box.max.x - 4.0f, box.max.y}};
    write_svg_text(out, edge.label, text_box, edge.style.font_size, false, edge.style.color, false,
                   shift);
}

}  // namespace

// Measures the whole route, then walks it again to the segment where half the length is reached.
// For (0,0), (10,0), (10,20) the total is 30; the first segment ends at 10, so the point lies 5 of
// 20 along the second, at (10,5).
Vec2 route_midpoint(const Route& route) {
    float total = 0.0f;
    for (std::size_t i = 1; i < route.size(); ++i) {
        const Vec2 d = route[i] - route[i - 1];
        total += std::sqrt(d.x * d.x + d.y * d.y);
    }
    const float half = total / 2.0f;
    float acc = 0.0f;
    for (std::size_t i = 1; i < route.size(); ++i) {
        const Vec2 d = route[i] - route[i - 1];
        const float len = std::sqrt(d.x * d.x + d.y * d.y);
        // Segments of no length are passed over, which also keeps the division valid.
        if (len > 0.0f && acc + len >= half) return route[i - 1] + d * ((half - acc) / len);
        acc += len;
    }
    // Reached when all points coincide or there is just one; an empty route gives the origin.
    return route.empty() ? Vec2{0.0f, 0.0f} : route.front();
}

// Only M, L and Z are used, the commands path_points_box can read. The shift is added before
// rounding to two decimals.
void append_svg_path_data(std::string& out, std::span<const Vec2> points, bool closed, Vec2 shift) {
    bool first = true;
    for (const Vec2& p : points) {
        out += first ? 'M' : 'L';
        first = false;
        append_fixed(out, p.x + shift.x, 2);
        out += ' ';
        append_fixed(out, p.y + shift.y, 2);
        out += ' ';
    }
    if (closed) out += 'Z';
}

std::string svg_path_data(std::span<const Vec2> points, bool closed, Vec2 shift) {
    std::string out;
    append_svg_path_data(out, points, closed, shift);
    return out;
}

void append_svg_stroke_attrs(std::string& out, Rgba colour, float width, bool dashed) {
    // An invisible stroke is written as none with no width, so a reader of stroke-width finds no
    // such attribute. The negated test catches a NaN width as well.
    if (!(width > 0.0f) || colour.a == 0) {
        out += "stroke=\"none\"";
        return;
    }
    out += "stroke=\"";
    append_colour(out, colour);
    out += "\" stroke-width=\"";
    append_fixed(out, width, 2);
    out += "\" stroke-linejoin=\"round\" stroke-linecap=\"round\"";
    if (colour.a < 255) {
        out += " stroke-opacity=\"";
        append_fixed(out, colour.a / 255.0f, 3);
        out += '"';
    }
    // Dashes grow with the line: width 2 gives dashes of 8 and gaps of 6. The round caps add half
    // a width to each dash end, so the gap that shows is 4.
    if (dashed) {
        out += " stroke-dasharray=\"";
        append_fixed(out, 4.0f * width, 1);
        out += ' ';
        append_fixed(out, 3.0f * width, 1);
        out += '"';
    }
}

std::string svg_stroke_attrs(Rgba colour, float width, bool dashed) {
    std::string out;
    append_svg_stroke_attrs(out, colour, width, dashed);
    return out;
}

void write_svg_text(std::string& out, std::string_view text, const Rect& box, float font_size,
                    bool bold, Rgba colour, bool start_anchor, Vec2 shift) {
    // Returning before the element is opened keeps a text element without lines out of the file.
    if (is_blank(text)) return;
    const std::vector<std::string> lines = wrap_text(text, font_size, bold, box.max.x - box.min.x);
    // The attribute order and spacing are what read_svg_text_block expects; any difference makes
    // it refuse the block.
    out += "<text font-family=\"";
    out += SVG_FONT_FAMILY_ATTRIBUTE;
    out += "\" font-size=\"";
    append_fixed(out, font_size, 1);
    out += bold ? "\" font-weight=\"bold\" fill=\"" : "\" font-weight=\"normal\" fill=\"";
    append_colour(out, colour);
    out += start_anchor ? "\" text-anchor=\"start\" xml:space=\"preserve\">"
                        : "\" text-anchor=\"middle\" xml:space=\"preserve\">";
    const float x = (start_anchor ? box.min.x : (box.min.x + box.max.x) / 2.0f) + shift.x;
    const float lh = LINE_HEIGHT_FACTOR * font_size;
    const float n = static_cast<float>(lines.size());
    // Centres the block on the middle of the box: two lines of height 13 in a box from 0 to 100
    // start at 50 - 13 = 37. Text taller than the box sticks out equally above and below.
    const float top = (box.min.y + box.max.y) / 2.0f - n * lh / 2.0f;
    float offset = font_size;
    // Distance from a line's top to its baseline, from the font's own metrics. Ascender 900 and
    // descender -200 in an em of 1000 give, at size 10, 10 x (1.3 + 0.7) / 2 = 10. Without a
    // usable face the font size itself serves.
    if (const std::optional<FontFace>& face = REGULAR_FACE(); face && face->units_per_em() > 0) {
        const float em = static_cast<float>(face->units_per_em());
        offset = font_size * (1.3f + (face->ascender() + face->descender()) / em) / 2.0f;
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        out += "<tspan x=\"";
        append_fixed(out, x, 2);
        out += "\" y=\"";
        append_fixed(out, top + static_cast<float>(i) * lh + offset + shift.y, 2);
        out += "\">";
        append_xml_escaped(out, lines[i]);
        out += "</tspan>";
    }
    out += "</text>\n";
}

SvgImage diagram_to_svg(const Doc& doc, std::optional<std::span<const Id>> selection, bool opaque,
                        float margin) {
    const std::optional<Rect> bounds = selection ? diagram_bounds(doc, *selection) : diagram_bounds(doc);
    // With nothing to measure, a 100 x 100 area still gives a valid picture.
    const Rect b = bounds.value_or(Rect{{0.0f, 0.0f}, {100.0f, 100.0f}});
    SvgImage image;
    // Rounded up so that the margin is not cut: content 100.3 wide with margin 24 needs 148.3 and
    // gets 149.
    image.width = std::ceil(b.width() + 2.0f * margin);
    image.height = std::ceil(b.height() + 2.0f * margin);
    // Takes the content's top left corner to (margin, margin), also when document coordinates are
    // negative.
    const Vec2 shift{margin - b.min.x, margin - b.min.y};
    const IdFilter filter(selection);

    std::string& out = image.svg;
    out.reserve(256 + doc.nodes.size() * 900 + doc.edges.size() * 300);
    std::string size;
    append_shortest(size, image.width);
    std::string height;
    append_shortest(height, image.height);
    // Size and viewBox carry the same numbers, so one document unit is one unit of the picture.
    out += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"";
    out += size;
    out += "\" height=\"";
    out += height;
    out += "\" viewBox=\"0 0 ";
    out += size;
    out += ' ';
    out += height;
    out += "\">\n";
    if (opaque) out += "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
    const NodeList& nodes = doc.nodes;
    const EdgeList& edges = doc.edges;
    // Asks all nodes, selected or not, so a written reference to the filter always finds its
    // definition.
    if (std::any_of(nodes.begin(), nodes.end(), [](const Node& n) { return n.style.shadow; }))
        out += SVG_SHADOW_FILTER;

    const NodeIndex index(nodes);
    // One slot for each connector, in the same order. A slot stays empty when the connector is
    // filtered out or has no route, and the label pass relies on that instead of asking the filter
    // again.
    std::vector<std::optional<Route>> routes(edges.size());
    for (std::size_t i = 0; i < edges.size(); ++i) {
        const Edge& e = edges[i];
        if (!filter.edge(e)) continue;
        routes[i] = edge_route(doc, index, e);
        if (!routes[i]) continue;
        const Route& route = *routes[i];
        out += "<path d=\"";
        // The line uses the shortened route, while the arrowheads below take tip and direction
        // from the full one, so the tip sits at the route's true end.
        append_svg_path_data(out, shorten_for_arrows(route, e.style), false, shift);
        out += "\" fill=\"none\" ";
        append_svg_stroke_attrs(out, e.style.color, e.style.width, e.style.dashed);
        out += "/>\n";
        if (route.size() >= 2 && e.style.arrow_end)
            append_arrowhead(out, route[route.size() - 1], route[route.size() - 2], e.style, shift);
        if (route.size() >= 2 && e.style.arrow_start)
            append_arrowhead(out, route[0], route[1], e.style, shift);
    }
    // Nodes follow the connectors and cover any line that passes beneath them.
    for (const Node& node : nodes) {
        if (filter.node(node.id)) append_node(out, node, shift);
    }
    // Labels come in a pass of their own, as a node written later could otherwise hide them.
    for (std::size_t i = 0; i < edges.size(); ++i) {
        const Edge& e = edges[i];
        if (!routes[i] || is_blank(e.label)) continue;
        append_label(out, e, *routes[i], shift);
    }
    out += "</svg>\n";
    return image;
}

}  // namespace corv
