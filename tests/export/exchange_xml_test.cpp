/*
 * Pins down the mxGraph XML that write_exchange_xml makes of a Doc, first as exact text for the
 * frame, the cells, the styles and the escaping. The last test goes the other way: it reads the
 * cells back with a regex, undoes both layers of escaping and compares texts and connector ends
 * with the document. The frame's text follows the global UI_LANG, which the fixture sets before
 * each test and puts to 0 after it.
 */
#include "export/exchange_xml.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <regex>

#include "model/ui_lang.h"
#include "tests/export/export_test_support.h"

namespace corv {
namespace {

using namespace export_test;
using ::testing::HasSubstr;
using ::testing::Not;

// The frame of a default Doc in English. Cell 1 hangs below cell 0 and is the parent that vertices
// and edges name.
const std::string OPEN_EN =
    "<mxfile host=\"Corvanelle\"><diagram name=\"Free diagram\" id=\"corvanelle\"><mxGraphModel grid=\"1\" "
    "gridSize=\"10\"><root><mxCell id=\"0\"/><mxCell id=\"1\" parent=\"0\"/>\n";
const std::string CLOSE = "</root></mxGraphModel></diagram></mxfile>\n";

class ExchangeXml : public ::testing::Test {
protected:
    void SetUp() override { UI_LANG = 1; }
    void TearDown() override { UI_LANG = 0; }
};

TEST_F(ExchangeXml, EmptyDocumentIsTheFrameAlone) {
    EXPECT_EQ(write_exchange_xml(Doc{}, std::nullopt), OPEN_EN + CLOSE);
    UI_LANG = 0;
    Doc d;
    d.kind = DiagramKind::Mind;
    EXPECT_THAT(write_exchange_xml(d, std::nullopt), HasSubstr("<diagram name=\"Mindmap\" id=\"corvanelle\">"));
}

TEST_F(ExchangeXml, VertexAndEdgeCells) {
    Doc d;
    // The ids 7, 3, 5 are not in numeric order, so the checks on position below would fail if the
    // cells were sorted by id.
    Node n = node(7, Shape::Rounded, 40, 60, 140, 64, "A & B");
    d.nodes.push_back(n);
    d.nodes.push_back(node(3, Shape::Rect, 0, 0, 10, 10));
    d.nodes.push_back(node(5, Shape::Rect, 0, 0, 10, 10));
    Edge e = edge(9, 3, 5);
    d.edges.push_back(e);
    const std::string xml = write_exchange_xml(d, std::nullopt);
    // Two layers of escaping: & becomes &amp; for HTML, then &amp;amp; for the XML attribute.
    EXPECT_THAT(xml, HasSubstr("<mxCell id=\"n7\" value=\"A &amp;amp; B\" style=\"rounded=1;whiteSpace=wrap;html=1;"
                               "fillColor=#cfd8dc;strokeColor=#455a64;fontColor=#23262b;fontSize=14;strokeWidth=1.5;\" "
                               "vertex=\"1\" parent=\"1\"><mxGeometry x=\"40\" y=\"60\" width=\"140\" height=\"64\" "
                               "as=\"geometry\"/></mxCell>\n"));
    EXPECT_THAT(xml, HasSubstr("<mxCell id=\"e9\" value=\"\" style=\"html=1;strokeColor=#607d8b;strokeWidth=2;"
                               "endArrow=block;startArrow=none;\" edge=\"1\" parent=\"1\" source=\"n3\" target=\"n5\">"
                               "<mxGeometry relative=\"1\" as=\"geometry\"/></mxCell>\n"));
    // Vertices first, in document order, then the edges.
    EXPECT_LT(xml.find("id=\"n7\""), xml.find("id=\"n3\""));
    EXPECT_LT(xml.find("id=\"n5\""), xml.find("id=\"e9\""));
}

TEST_F(ExchangeXml, StylesByShapeFlagsAndColours) {
    Doc d;
    Node n = node(1, Shape::Hexagon, 0.5f, 0, 100, 45.5f);
    // Font sizes come out as whole numbers, rounded to the nearest: 12.5 gives 13, and 13.4 below
    // gives 13 too.
    n.style.font_size = 12.5f;
    n.style.fill.a = 0;
    n.style.stroke.a = 0;
    n.style.bold = n.style.dashed = n.style.shadow = true;
    d.nodes.push_back(n);
    Node m = node(2, Shape::Text, 0, 0, 10, 10);
    m.style.font_size = 13.4f;
    d.nodes.push_back(m);
    Edge e = edge(3, 1, 2);
    // Unlike a node's fill and stroke, which turn to none at alpha 0, a connector's colour is
    // written without regard to alpha: #607d8b is expected below.
    e.style.color.a = 0;
    e.style.routing = Routing::Curved;
    e.style.arrow_end = false;
    e.style.arrow_start = true;
    e.style.dashed = true;
    d.edges.push_back(e);
    const std::string xml = write_exchange_xml(d, std::nullopt);
    EXPECT_THAT(xml, HasSubstr("style=\"shape=hexagon;perimeter=hexagonPerimeter2;whiteSpace=wrap;html=1;"
                               "fillColor=none;strokeColor=none;fontColor=#23262b;fontSize=13;strokeWidth=1.5;"
                               "fontStyle=1;dashed=1;shadow=1;\""));
    EXPECT_THAT(xml, HasSubstr("x=\"0.5\" y=\"0\" width=\"100\" height=\"45.5\""));
    EXPECT_THAT(xml, HasSubstr("text;html=1;align=center;verticalAlign=middle;fillColor=#cfd8dc;strokeColor=#455a64;"
                               "fontColor=#23262b;fontSize=13;"));
    EXPECT_THAT(xml, HasSubstr("style=\"edgeStyle=orthogonalEdgeStyle;curved=1;html=1;strokeColor=#607d8b;"
                               "strokeWidth=2;endArrow=none;startArrow=block;dashed=1;\""));
}

TEST_F(ExchangeXml, SelectionLeavesOutNodesAndTheirConnectors) {
    const Doc d = sample_doc();
    // Only node ids are passed. e4 is written although it is not listed, since its two nodes are;
    // e5 falls away with node 3.
    const std::vector<Id> ids = {1, 2};
    const std::string xml = write_exchange_xml(d, ids);
    EXPECT_THAT(xml, HasSubstr("id=\"n1\""));
    EXPECT_THAT(xml, HasSubstr("id=\"e4\""));
    EXPECT_THAT(xml, Not(HasSubstr("id=\"n3\"")));
    EXPECT_THAT(xml, Not(HasSubstr("id=\"e5\"")));
    EXPECT_THAT(xml, HasSubstr("<diagram name=\"Flowchart\""));
}

// The receiving editor reads values as HTML: text must be escaped for HTML
// first, and breaks must be <br>, since attribute reading turns raw line
// breaks and tabs into blanks.
TEST_F(ExchangeXml, ValuesAreHtmlInsideXml) {
    // Text like a<b is escaped twice, to a&lt;b and then a&amp;lt;b, but the <br> put in for a
    // break is escaped just once. A CR LF pair counts as one break. A tab goes in as a character
    // reference, which attribute reading leaves alone. Control character 1 cannot stand in XML 1.0
    // even as a reference, so U+FFFD takes its place.
    struct Case {
        std::string text, value;
    } cases[] = {
        {"a\nb", "a&lt;br&gt;b"},
        {"a<b", "a&amp;lt;b"},
        {"<b>x</b>", "&amp;lt;b&amp;gt;x&amp;lt;/b&amp;gt;"},
        {"say \"hi\"", "say &amp;quot;hi&amp;quot;"},
        {"a\r\nb\rc", "a&lt;br&gt;b&lt;br&gt;c"},
        {"a\tb", "a&#9;b"},
        {std::string("x\x01y"), "x\xEF\xBF\xBDy"},
    };
    for (const Case& c : cases) {
        std::string out;
        append_exchange_value(out, c.text);
        EXPECT_EQ(out, c.value) << c.text;
    }
    Doc d = sample_doc();
    d.edges[0].label = "one\ntwo";
    EXPECT_THAT(write_exchange_xml(d, std::nullopt), HasSubstr("id=\"e4\" value=\"one&lt;br&gt;two\""));
}

// Unescapes one level of XML or HTML entities.
std::string unescape(std::string s) {
    static const std::pair<std::string, std::string> entities[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#9;", "\t"}, {"&amp;", "&"}};
    std::string out;
    // A replaced entity is not looked at again, so &amp;lt; gives &lt; and not <. Anything not in
    // the table is copied as it stands.
    for (std::size_t i = 0; i < s.size();) {
        bool hit = false;
        for (const auto& [from, to] : entities) {
            if (s.compare(i, from.size(), from) == 0) {
                out += to;
                i += from.size();
                hit = true;
                break;
            }
        }
        if (!hit) out += s[i++];
    }
    return out;
}

// What an editor of that family gets back: every vertex with its text, every
// edge between its two vertices with its label.
TEST_F(ExchangeXml, AReaderRecoversEveryCellTextAndConnector) {
    Doc d = sample_doc();
    d.nodes[0].text = "Tom & \"Jerry\" <3\nsecond line";
    d.edges[1].label = "if a<b\nthen";
    export_test::TempFolder dir;
    const std::string xml = write_exchange_xml(d, std::nullopt);
    write_all(dir / "d.drawio", xml);
    EXPECT_EQ(run_tool("xmllint --noout '" + (dir / "d.drawio").string() + "'").status, 0);

    std::map<std::string, std::string> vertices;
    std::map<std::string, std::tuple<std::string, std::string, std::string>> edges;
    // A value can be matched up to the next quote because quotes inside it are escaped. Source and
    // target are optional, as vertices have none; cells 0 and 1 do not match for want of a value.
    const std::regex cell("<mxCell id=\"([^\"]*)\" value=\"([^\"]*)\" style=\"[^\"]*\" (vertex|edge)=\"1\" "
                          "parent=\"1\"(?: source=\"([^\"]*)\" target=\"([^\"]*)\")?>");
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), cell); it != std::sregex_iterator(); ++it) {
        // The order matters: the XML layer comes off first, then <br> turns into a line break,
        // then the HTML layer comes off. A <br> typed as text is still &lt;br&gt; at the middle
        // step and so stays text.
        std::string html = unescape((*it)[2]);
        for (std::size_t br = html.find("<br>"); br != std::string::npos; br = html.find("<br>"))
            html.replace(br, 4, "\n");
        const std::string text = unescape(html);
        if ((*it)[3] == "vertex") vertices[(*it)[1]] = text;
        else edges[(*it)[1]] = {(*it)[4], (*it)[5], text};
    }
    // Counted before the lookups, since operator[] adds an empty entry for a missing id and would
    // change the size.
    ASSERT_EQ(vertices.size(), d.nodes.size());
    for (const Node& n : static_cast<const NodeList&>(d.nodes))
        EXPECT_EQ(vertices["n" + std::to_string(n.id)], n.text);
    ASSERT_EQ(edges.size(), d.edges.size());
    for (const Edge& e : static_cast<const EdgeList&>(d.edges))
        EXPECT_EQ(edges["e" + std::to_string(e.id)],
                  std::make_tuple("n" + std::to_string(e.from), "n" + std::to_string(e.to), e.label));
}

}  // namespace
}  // namespace corv
