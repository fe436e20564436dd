/*
 * Exports small hand-built documents and compares the SVG text byte for byte or by substring, so
 * attribute order, decimals and line breaks are all pinned. diagram_to_svg is tried whole, and its
 * building blocks for path data, strokes, text, midpoints, escaping and numbers are tried alone.
 * Where an expected position depends on layout or font metrics, the tests compute it with the same
 * shape, route, label and number helpers, which leaves order, shift and formatting as the things
 * under test. The text block test needs a loaded regular face.
 */
#include "export/svg_writer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "export/xml_text.h"
#include "model/fonts.h"
#include "model/route_bounds.h"
#include "model/shape_geometry.h"
#include "tests/export/export_test_support.h"

namespace corv {
namespace {

using export_test::edge;
using export_test::node;
using export_test::sample_doc;
using ::testing::HasSubstr;
using ::testing::Not;

// The search resumes one character after the start of the last hit, not after its end, so
// overlapping matches count too: "aa" occurs twice in "aaa".
std::size_t count_of(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t pos = text.find(what); pos != std::string::npos; pos = text.find(what, pos + 1)) ++n;
    return n;
}

// Without nodes the bounds fall back to a 100 by 100 square, and the margin of 24 on both sides
// makes 148.
TEST(SvgWriter, EmptyDocumentIsAHundredSquareWithItsMargin) {
    const SvgImage img = diagram_to_svg(Doc{}, std::nullopt, true, 24.0f);
    EXPECT_EQ(img.svg,
              "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"148\" height=\"148\" viewBox=\"0 0 148 148\">\n"
              "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n"
              "</svg>\n");
    EXPECT_EQ(img.width, 148.0f);
    EXPECT_EQ(img.height, 148.0f);
    // A selection that matches no node counts as empty, and no background without opaque.
    Doc d = sample_doc();
    // The shadow filter appears in this output because it depends on the whole document:
    // sample_doc has a node with a shadow, even though the selection draws nothing.
    const std::vector<Id> none = {99};
    EXPECT_EQ(diagram_to_svg(d, none, false, 24.0f).svg,
              "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"148\" height=\"148\" viewBox=\"0 0 148 148\">\n"
              "<defs><filter id=\"sh\" x=\"-20%\" y=\"-20%\" width=\"140%\" height=\"150%\" "
              "color-interpolation-filters=\"sRGB\"><feGaussianBlur in=\"SourceAlpha\" stdDeviation=\"3\"/>"
              "<feOffset dx=\"0\" dy=\"2\" result=\"o\"/><feFlood flood-color=\"#000\" flood-opacity=\"0.22\"/>"
              "<feComposite in2=\"o\" operator=\"in\"/><feMerge><feMergeNode/><feMergeNode in=\"SourceGraphic\"/>"
              "</feMerge></filter></defs>\n"
              "</svg>\n");
}

// The width is 300.4 + 2 x 24 = 348.4, rounded up to 349; the height 120 + 48 = 168 is already
// whole.
TEST(SvgWriter, SizeIsTheBoundsPlusMarginsRoundedUpAndContentIsShifted) {
    Doc d;
    d.nodes.push_back(node(1, Shape::Rect, 10.0f, -5.0f, 300.4f, 120.0f));
    const SvgImage img = diagram_to_svg(d, std::nullopt, false, 24.0f);
    EXPECT_EQ(img.width, 349.0f);
    EXPECT_EQ(img.height, 168.0f);
    EXPECT_THAT(img.svg, HasSubstr("width=\"349\" height=\"168\" viewBox=\"0 0 349 168\""));
    // The outline starts at the shifted corner (margin, margin).
    const Polygon outline = shape_outline(Shape::Rect, node_box(d.nodes[0]));
    // The shift is the margin minus the top left corner of the bounds: 24 - 10 = 14 and 24 - (-5)
    // = 29. Rounding up the size does not move the content, so the spare 0.6 stays on the right.
    EXPECT_THAT(img.svg, HasSubstr("<path d=\"" + svg_path_data(outline, true, {14.0f, 29.0f}) + "\" fill=\"#cfd8dc\" "
                                   "stroke=\"#455a64\" stroke-width=\"1.50\" stroke-linejoin=\"round\" "
                                   "stroke-linecap=\"round\"/>\n"));
    EXPECT_THAT(img.svg, HasSubstr("M24.00 24.00 "));
}

// Every point is written with the offset added and a space after it, which is why an open path
// keeps a trailing space. In the second call 20 - 30 = -10 and 5 - 30 = -25. No points give an
// empty string, or a lone Z when closed.
TEST(SvgWriter, PathData) {
    const std::vector<Vec2> triangle = {{10, 20}, {30, 20}, {20, 5}};
    EXPECT_EQ(svg_path_data(triangle, true, {0, 0}), "M10.00 20.00 L30.00 20.00 L20.00 5.00 Z");
    EXPECT_EQ(svg_path_data(triangle, false, {0.5f, -30.0f}), "M10.50 -10.00 L30.50 -10.00 L20.50 -25.00 ");
    EXPECT_EQ(svg_path_data({}, false, {0, 0}), "");
    EXPECT_EQ(svg_path_data({}, true, {0, 0}), "Z");
}

// Zero width and zero alpha both end in a bare stroke="none", and the dash flag is then ignored.
// Opacity is alpha / 255 with three decimals, 128 / 255 = 0.502, and is left out at alpha 255.
TEST(SvgWriter, StrokeAttributes) {
    const Rgba grey = parse_hex_color("#455a64");
    Rgba half = grey;
    half.a = 128;
    Rgba clear = grey;
    clear.a = 0;
    struct Case {
        Rgba colour;
        float width;
        bool dashed;
        const char* expected;
    } cases[] = {
        {grey, 0.0f, true, "stroke=\"none\""},
        {clear, 2.0f, true, "stroke=\"none\""},
        {grey, 1.5f, false, "stroke=\"#455a64\" stroke-width=\"1.50\" stroke-linejoin=\"round\" stroke-linecap=\"round\""},
        {grey, 2.0f, true,
         "stroke=\"#455a64\" stroke-width=\"2.00\" stroke-linejoin=\"round\" stroke-linecap=\"round\" "
         "stroke-dasharray=\"8.0 6.0\""},
        {half, 1.0f, false,
         "stroke=\"#455a64\" stroke-width=\"1.00\" stroke-linejoin=\"round\" stroke-linecap=\"round\" "
         "stroke-opacity=\"0.502\""},
    };
    for (const Case& c : cases) EXPECT_EQ(svg_stroke_attrs(c.colour, c.width, c.dashed), c.expected);
}

TEST(SvgWriter, FillOpacityByAlpha) {
    Doc d;
    d.nodes.push_back(node(1, Shape::Rect, 0, 0, 100, 50));
    d.nodes.push_back(node(2, Shape::Rect, 200, 0, 100, 50));
    d.nodes.push_back(node(3, Shape::Rect, 400, 0, 100, 50));
    d.nodes[0].style.fill = {255, 136, 0, 0};
    d.nodes[1].style.fill = {255, 136, 0, 128};
    d.nodes[2].style.fill = {255, 136, 0, 255};
    const std::string svg = diagram_to_svg(d, std::nullopt, false, 24.0f).svg;
    // Each pattern starts at the Z that closes the outline and runs up to the stroke, so it also
    // proves that nothing else stands between: the opaque fill must carry no opacity attribute.
    EXPECT_THAT(svg, HasSubstr("Z\" fill=\"none\" stroke"));
    EXPECT_THAT(svg, HasSubstr("Z\" fill=\"#ff8800\" fill-opacity=\"0.502\" stroke"));
    EXPECT_THAT(svg, HasSubstr("Z\" fill=\"#ff8800\" stroke"));
    EXPECT_EQ(count_of(svg, "fill-opacity"), 1u);
}

TEST(SvgWriter, ElementOrderAndShadowFilterEvenForOtherSelectedNodes) {
    const Doc d = sample_doc();
    const std::string svg = diagram_to_svg(d, std::nullopt, true, 24.0f).svg;
    const std::size_t filter = svg.find("<defs>");
    // The first hit of each marker stands for its layer. A connector is an unfilled path in the
    // line colour, a node is found by its fill, and a label box starts with x where the background
    // rect starts with width.
    const std::size_t first_line = svg.find("fill=\"none\" stroke=\"#607d8b\"");
    const std::size_t first_node = svg.find("fill=\"#cfd8dc\"");
    const std::size_t first_label = svg.find("<rect x=");
    ASSERT_NE(filter, std::string::npos);
    EXPECT_LT(svg.find("<rect width=\"100%\""), filter);
    EXPECT_LT(filter, first_line);
    EXPECT_LT(first_line, first_node);
    EXPECT_LT(first_node, first_label);
    EXPECT_EQ(count_of(svg, " filter=\"url(#sh)\""), 1u);
    // One element per line, no other whitespace between them.
    std::size_t line_start = 0;
    // Each pass checks the first and last character of one line, then moves to the next. Ending
    // exactly at the text's size proves that the last line is also closed by a newline.
    for (std::size_t nl = svg.find('\n'); nl != std::string::npos; nl = svg.find('\n', line_start)) {
        EXPECT_EQ(svg[line_start], '<');
        EXPECT_EQ(svg[nl - 1], '>');
        line_start = nl + 1;
    }
    EXPECT_EQ(line_start, svg.size());

    // Only node 3 is selected: no connector, but the shadow block is still there.
    const std::vector<Id> only3 = {3};
    // The connectors vanish because each has an end outside the selection. The filter definition
    // stays although no drawn node refers to it.
    const std::string part = diagram_to_svg(d, only3, true, 24.0f).svg;
    EXPECT_THAT(part, HasSubstr("<defs><filter id=\"sh\""));
    EXPECT_THAT(part, Not(HasSubstr("url(#sh)")));
    EXPECT_THAT(part, Not(HasSubstr("#607d8b")));
    EXPECT_THAT(part, HasSubstr(">Anna Berg</tspan>"));
    EXPECT_THAT(part, Not(HasSubstr("Decide")));
}

// The first edge covers dashes, a head at both ends and a label that needs escaping; the second
// covers a transparent line with a blank label. Both nodes have the same height and top, so the
// route between them is straight.
TEST(SvgWriter, ConnectorsWithArrowheadsAndLabels) {
    Doc d;
    d.nodes.push_back(node(1, Shape::Rect, 0, 0, 100, 40));
    d.nodes.push_back(node(2, Shape::Rect, 300, 0, 100, 40));
    Edge e = edge(3, 1, 2, "a<b");
    e.style.dashed = true;
    e.style.arrow_start = true;
    d.edges.push_back(e);
    Edge blank = edge(4, 2, 1, "   ");
    blank.style.color.a = 0;  // no line, but the head is still drawn, opaque
    d.edges.push_back(blank);
    const std::string svg = diagram_to_svg(d, std::nullopt, false, 24.0f).svg;
    EXPECT_THAT(svg, HasSubstr("stroke-dasharray=\"8.0 6.0\"/>\n"));
    EXPECT_THAT(svg, HasSubstr("fill=\"none\" stroke=\"none\"/>\n"));
    // Arrowheads: end and start of the first, end of the second; filled, never transparent.
    EXPECT_EQ(count_of(svg, "\" fill=\"#607d8b\"/>\n"), 3u);
    // The straight route runs from x 100 to x 300 on y 20, shifted by (24, 4 + 20 - 20)...
    const std::optional<Route> route = edge_route(d, d.edges[0]);
    ASSERT_TRUE(route);
    // Margin minus the bounds' corner, which is (0, 0) here.
    const Vec2 shift{24.0f - 0.0f, 24.0f - 0.0f};
    // The head points along the last segment only. This needs a route of at least two points whose
    // last two differ, or the division by the length below has no direction to give.
    const Vec2 tip = route->back(), back = (*route)[route->size() - 2];
    // The head grows with the line width: 2.2 x 2 + 7 = 11.4 long, and 0.45 x 11.4 = 5.13 to
    // either side. With the tip at (300, 20) the other corners are (288.6, 25.13) and (288.6,
    // 14.87), before the shift. The corner order matters, since the path text is compared.
    const float length = 2.2f * 2.0f + 7.0f;
    Vec2 dir = tip - back;
    dir = dir / std::sqrt(dir.x * dir.x + dir.y * dir.y);
    const Vec2 base = tip - dir * length, half = Vec2{-dir.y, dir.x} * (0.45f * length);
    const std::vector<Vec2> head = {tip, base + half, base - half};
    EXPECT_THAT(svg, HasSubstr("<path d=\"" + svg_path_data(head, true, shift) + "\" fill=\"#607d8b\"/>\n"));
    // One label (the blank one has neither box nor text), escaped.
    EXPECT_EQ(count_of(svg, "<rect x="), 1u);
    EXPECT_THAT(svg, HasSubstr(">a&lt;b</tspan>"));
    // The box is laid out around the route's midpoint in document coordinates; the shift is added
    // only when x and y are written, never to width and height.
    const Rect box = edge_label_box("a<b", 12.0f, route_midpoint(*route));
    std::string expected = "<rect x=\"";
    append_fixed(expected, box.min.x + shift.x, 2);
    expected += "\" y=\"";
    append_fixed(expected, box.min.y + shift.y, 2);
    expected += "\" width=\"";
    append_fixed(expected, box.width(), 2);
    expected += "\" height=\"";
    append_fixed(expected, box.height(), 2);
    expected += "\" rx=\"4\" fill=\"#ffffff\" fill-opacity=\"0.92\"/>\n<text font-family=\"&quot;Segoe UI&quot;, &quot;Noto Sans&quot;, DejaVu Sans, sans-serif\" "
                "font-size=\"12.0\" font-weight=\"normal\" fill=\"#607d8b\" text-anchor=\"middle\" "
                "xml:space=\"preserve\">";
    // Box and text are searched as one string, so the text must directly follow its box; otherwise
    // a later element could cover it.
    EXPECT_THAT(svg, HasSubstr(expected));
}

// The edge labelled yes joins nodes 1 and 2 and stays. The other one loses its line, label box and
// text together, which the single box confirms.
TEST(SvgWriter, ConnectorWithAnEndOutsideTheSelectionIsLeftOut) {
    const Doc d = sample_doc();
    const std::vector<Id> ids = {1, 2};
    const std::string svg = diagram_to_svg(d, ids, false, 24.0f).svg;
    EXPECT_THAT(svg, HasSubstr(">yes</tspan>"));
    EXPECT_THAT(svg, Not(HasSubstr("later")));
    EXPECT_EQ(count_of(svg, "<rect x="), 1u);
}

// The midpoint is measured along the length, not by counting points: 10 of 20 lands on the corner,
// and the zero-length first segment of the second route is passed over, giving 4 of 8. A single
// point is its own midpoint, and an empty route gives the origin.
TEST(SvgWriter, MidpointOfARoute) {
    EXPECT_EQ(route_midpoint({{0, 0}, {10, 0}, {10, 10}}), (Vec2{10, 0}));
    EXPECT_EQ(route_midpoint({{0, 0}, {0, 0}, {0, 8}}), (Vec2{0, 4}));
    EXPECT_EQ(route_midpoint({{3, 4}}), (Vec2{3, 4}));
    EXPECT_EQ(route_midpoint({}), (Vec2{0, 0}));
}

TEST(SvgWriter, TextBlockIsCentredWithTheFacesBaseline) {
    std::string out;
    write_svg_text(out, "one\n\nthree", Rect{{0, 0}, {200, 100}}, 10.0f, true, {1, 2, 3, 40}, false, {5, 7});
    ASSERT_TRUE(REGULAR_FACE());
    const FontFace& f = *REGULAR_FACE();
    const float offset = 10.0f * (1.3f + (f.ascender() + f.descender()) / float(f.units_per_em())) / 2.0f;
    std::string expected =
        "<text font-family=\"&quot;Segoe UI&quot;, &quot;Noto Sans&quot;, DejaVu Sans, sans-serif\" font-size=\"10.0\" font-weight=\"bold\" fill=\"#010203\" "
        "text-anchor=\"middle\" xml:space=\"preserve\">";
    // Three lines of 13 centred on y 50 start at 30.5. The empty middle line counts as a line and
    // still gets its own tspan.
    const float top = 50.0f - 3.0f * 13.0f / 2.0f;
    const char* lines[] = {"one", "", "three"};
    for (int i = 0; i < 3; ++i) {
        expected += "<tspan x=\"105.00\" y=\"";
        append_fixed(expected, top + i * 13.0f + offset + 7.0f, 2);
        expected += "\">" + std::string(lines[i]) + "</tspan>";
    }
    expected += "</text>\n";
    EXPECT_EQ(out, expected);

    // Person cards start at the box's left edge.
    out.clear();
    write_svg_text(out, "x", Rect{{20, 0}, {200, 10}}, 14.0f, false, {}, true, {0, 0});
    EXPECT_THAT(out, HasSubstr("text-anchor=\"start\" xml:space=\"preserve\"><tspan x=\"20.00\""));
    // Blank texts write nothing.
    out.clear();
    write_svg_text(out, " \n\t", Rect{{0, 0}, {100, 100}}, 14.0f, false, {}, false, {0, 0});
    EXPECT_EQ(out, "");
}

// Each input ampersand is escaped, even one that already begins an entity, so callers must pass
// raw text and escape it once. Apostrophes, tabs, line ends and multi-byte UTF-8 pass unchanged.
TEST(XmlEscape, EntitiesOnceAndEverythingElseKept) {
    EXPECT_EQ(xml_escape("Tom's \"A & B\" <c>"), "Tom's &quot;A &amp; B&quot; &lt;c&gt;");
    EXPECT_EQ(xml_escape("&amp;"), "&amp;amp;");
    EXPECT_EQ(xml_escape("tab\tline\nret\r"), "tab\tline\nret\r");
    EXPECT_EQ(xml_escape("\xC3\xA4\xE2\x80\x93\xF0\x9F\x98\x80\xEF\xBF\xBD"), "\xC3\xA4\xE2\x80\x93\xF0\x9F\x98\x80\xEF\xBF\xBD");
}

// Characters XML does not allow would make every export fail to parse.
TEST(XmlEscape, CharactersXmlForbidsBecomeReplacementCharacters) {
    const std::string fffd = "\xEF\xBF\xBD";
    // One replacement stands for each forbidden character, not for each byte: the three-byte forms
    // of U+FFFE and U+FFFF give one each. A lead byte without its continuation is replaced alone,
    // and the bracket after it survives. The literals are split before b because a hex escape
    // would otherwise swallow it.
    struct Case {
        std::string in, out;
    } cases[] = {
        {std::string("a\0b", 3), "a" + fffd + "b"},
        {"a\x01\x1F" "b", "a" + fffd + fffd + "b"},
        {"a\x7F" "b", "a\x7F" "b"},  // DEL is allowed
        {"x\xEF\xBF\xBEy\xEF\xBF\xBFz", "x" + fffd + "y" + fffd + "z"},
        {"bad\xC3(", "bad" + fffd + "("},
        {"\xFF", fffd},
    };
    for (const Case& c : cases) EXPECT_EQ(xml_escape(c.in), c.out);

    Doc d;
    d.nodes.push_back(node(1, Shape::Rect, 0, 0, 100, 40, std::string("bell\x07here", 9)));
    EXPECT_THAT(diagram_to_svg(d, std::nullopt, true, 24).svg, HasSubstr(">bell" + fffd + "here</tspan>"));
}

// The shortest form drops trailing zeros and uses no exponent. For 1e20f it writes out the exact
// integer that the float holds, which is why the digits are not a one followed by zeros.
TEST(NumberText, FixedAndShortestForms) {
    const auto fixed = [](float v, int n) {
        std::string s;
        append_fixed(s, v, n);
        return s;
    };
    const auto shortest = [](float v) {
        std::string s;
        append_shortest(s, v);
        return s;
    };
    EXPECT_EQ(fixed(12.5f, 2), "12.50");
    EXPECT_EQ(fixed(14.0f, 1), "14.0");
    EXPECT_EQ(fixed(128.0f / 255.0f, 3), "0.502");
    EXPECT_EQ(fixed(-3.0f, 2), "-3.00");
    EXPECT_EQ(shortest(348.0f), "348");
    EXPECT_EQ(shortest(45.5f), "45.5");
    EXPECT_EQ(shortest(1.5f), "1.5");
    EXPECT_EQ(shortest(1e20f), "100000002004087734272");
}

}  // namespace
}  // namespace corv
