/*
 * Turns a document, or a selection of it, into the XML text in one pass over the nodes and then
 * the edges. write_xml builds the text for both public writers and notes along the way whether
 * each number was finite; one writer returns the text regardless, the other gives none if a number
 * was not. User text goes through append_exchange_value, which escapes it twice, while numbers go
 * through XmlOut::number.
 */
#include "export/exchange_xml.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "export/xml_text.h"
#include "model/kind_names.h"

namespace corv {

namespace {

void append_colour_or_none(std::string& out, Rgba c) {
    // Only alpha 0 becomes "none"; any other alpha is dropped, so a half-transparent fill is
    // written as its plain RGB colour.
    if (c.a == 0) out += "none";
    else append_hex_colour(out, c.r, c.g, c.b);
}

// Each piece of HTML is XML-escaped in turn: &lt;br&gt; for a break.
std::string html_of(std::string_view text) {
    std::string html;
    html.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        switch (c) {
            case '&': html += "&amp;"; break;
            case '<': html += "&lt;"; break;
            case '>': html += "&gt;"; break;
            case '"': html += "&quot;"; break;
            case '\r':
                // CR LF counts as one break: "a\r\nb" gives a<br>b, while a lone CR or LF gives a
                // break of its own.
                if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
                html += "<br>";
                break;
            case '\n': html += "<br>"; break;
            default: html += c; break;
        }
    }
    return html;
}

}  // namespace

const char* exchange_diagram_name(DiagramKind kind) {
    const char* name = kind_display_name(kind);
    // A kind with an empty display name takes the name of the Free kind, so the name attribute is
    // not left blank for it.
    return *name ? name : kind_display_name(DiagramKind::Free);
}

void append_exchange_value(std::string& out, std::string_view text) {
    const std::string html = html_of(text);
    // A raw TAB in an attribute turns into a blank on reading; a character
    // reference keeps it.
    std::size_t start = 0;
    // The reference has to be added between escaped pieces, since escaping it too would turn its
    // ampersand into &amp;. "a\tb" becomes a&#9;b; after a trailing tab the last piece is simply
    // empty.
    for (std::size_t tab = html.find('\t'); tab != std::string::npos; tab = html.find('\t', start)) {
        append_xml_escaped(out, std::string_view(html).substr(start, tab - start));
        out += "&#9;";
        start = tab + 1;
    }
    append_xml_escaped(out, std::string_view(html).substr(start));
}

namespace {

// Numbers are written through `number`, which notes any that is not finite.
struct XmlOut {
    std::string text;
    bool finite = true;
    // Floats in their own shortest form: as doubles 0.1f would be 0.10000000149011612.
    template <class T>
    void number(T v) {
        // Once false it stays false, and writing carries on, so the caller decides at the end what
        // to do with the text.
        finite = finite && std::isfinite(v);
        append_shortest(text, v);
    }
};

XmlOut write_xml(const Doc& doc, std::optional<std::span<const Id>> selection) {
    // A sorted copy, because the binary search in `listed` needs order and the caller's span may
    // have any. No selection lists every id; an empty one lists none and leaves just the two fixed
    // cells.
    std::vector<Id> ids;
    if (selection) {
        ids.assign(selection->begin(), selection->end());
        std::sort(ids.begin(), ids.end());
    }
    const auto listed = [&](Id id) { return !selection || std::binary_search(ids.begin(), ids.end(), id); };

    XmlOut xml;
    std::string& out = xml.text;
    // A size estimate that only spares reallocations: 10 nodes and 10 edges reserve 256 + 3600 +
    // 2600 = 6456 bytes, and longer text still fits by growing.
    out.reserve(256 + doc.nodes.size() * 360 + doc.edges.size() * 260);
    out += "<mxfile host=\"Corvanelle\"><diagram name=\"";
    append_xml_escaped(out, exchange_diagram_name(doc.kind));
    out += "\" id=\"corvanelle\"><mxGraphModel grid=\"1\" gridSize=\"10\"><root><mxCell id=\"0\"/>"
           "<mxCell id=\"1\" parent=\"0\"/>\n";
    const NodeList& nodes = doc.nodes;
    for (const Node& n : nodes) {
        if (!listed(n.id)) continue;
        const Style& st = n.style;
        // The prefixes keep node 5 (n5) and edge 5 (e5) apart, and both clear of the fixed cells 0
        // and 1. Edges name their ends with the same "n" prefix, so the two must change together.
        out += "<mxCell id=\"n";
        append_unsigned(out, n.id);
        out += "\" value=\"";
        append_exchange_value(out, n.text);
        out += "\" style=\"";
        // Indexed by shape, so the table must stay in the order of index_of. Each entry ends with
        // a semicolon, which lets the next key follow directly.
        out += EXCHANGE_SHAPE_STYLES[index_of(n.shape)];
        out += "fillColor=";
        append_colour_or_none(out, st.fill);
        out += ";strokeColor=";
        append_colour_or_none(out, st.stroke);
        out += ";fontColor=";
        append_hex_colour(out, st.text.r, st.text.g, st.text.b);
        out += ";fontSize=";
        // Whole font sizes only: 12.5 is written as 13.
        xml.number(std::round(static_cast<double>(st.font_size)));
        out += ";strokeWidth=";
        xml.number(st.stroke_width);
        out += ';';
        if (st.bold) out += "fontStyle=1;";
        if (st.dashed) out += "dashed=1;";
        if (st.shadow) out += "shadow=1;";
        out += "\" vertex=\"1\" parent=\"1\"><mxGeometry x=\"";
        xml.number(n.x);
        out += "\" y=\"";
        xml.number(n.y);
        out += "\" width=\"";
        xml.number(n.w);
        out += "\" height=\"";
        xml.number(n.h);
        out += "\" as=\"geometry\"/></mxCell>\n";
    }
    const EdgeList& edges = doc.edges;
    for (const Edge& e : edges) {
        // With a selection, a connector needs both ends in it; otherwise its source or target
        // would name a cell that was not written.
        if (!listed(e.from) || !listed(e.to)) continue;
        const EdgeStyle& st = e.style;
        out += "<mxCell id=\"e";
        append_unsigned(out, e.id);
        out += "\" value=\"";
        append_exchange_value(out, e.label);
        out += "\" style=\"";
        out += EXCHANGE_ROUTING_STYLES[static_cast<std::size_t>(st.routing)];
        out += "strokeColor=";
        append_hex_colour(out, st.color.r, st.color.g, st.color.b);
        out += ";strokeWidth=";
        xml.number(st.width);
        out += st.arrow_end ? ";endArrow=block" : ";endArrow=none";
        out += st.arrow_start ? ";startArrow=block;" : ";startArrow=none;";
        if (st.dashed) out += "dashed=1;";
        out += "\" edge=\"1\" parent=\"1\" source=\"n";
        append_unsigned(out, e.from);
        out += "\" target=\"n";
        append_unsigned(out, e.to);
        out += "\"><mxGeometry relative=\"1\" as=\"geometry\"/></mxCell>\n";
    }
    out += "</root></mxGraphModel></diagram></mxfile>\n";
    return xml;
}

}  // namespace

std::string write_exchange_xml(const Doc& doc, std::optional<std::span<const Id>> selection) {
    return write_xml(doc, selection).text;
}

std::optional<std::string> write_finite_exchange_xml(const Doc& doc, std::optional<std::span<const Id>> selection) {
    XmlOut xml = write_xml(doc, selection);
    if (!xml.finite) return std::nullopt;
    return std::move(xml.text);
}

}  // namespace corv
