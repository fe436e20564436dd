/*
 * Builds a complete diagram document from table rows and a column mapping. The kind of diagram
 * chooses one of four builders, which add nodes for the rows and connect them by references,
 * indentation or row order; a mind map with several roots then gets a common topic. Theme, fitting
 * to the text and layout run afterwards on the finished set of nodes and edges, so the builders
 * need not compute final positions.
 */
#include "import/diagram_from_rows.h"

#include <array>
#include <charconv>
#include <string>
#include <unordered_map>
#include <vector>

#include "import/unicode_text.h"
#include "layout/auto_layout.h"
#include "model/doc_ops.h"
#include "model/text_measure.h"
#include "model/themes.h"
#include "model/ui_lang.h"
#include "templates/template_request.h"

namespace corv {

namespace {

struct TypeTable {
    Shape shape;
    std::span<const std::string_view> words;
};

constexpr std::array<std::string_view, 5> TERMINATOR_KEYWORDS = {"start", "ende", "end", "stop", "begin"};
constexpr std::array<std::string_view, 7> DECISION_KEYWORDS = {"entscheid", "decision", "frage",    "prüf",
                                                               "check",     "bedingung", "condition"};
constexpr std::array<std::string_view, 4> DOCUMENT_KEYWORDS = {"dokument", "document", "bericht", "report"};
constexpr std::array<std::string_view, 5> DATA_KEYWORDS = {"daten", "data", "datenbank", "database", "db"};
constexpr std::array<std::string_view, 6> IO_KEYWORDS = {"eingabe", "ausgabe", "input", "output", "i/o", "e/a"};
constexpr std::array<std::string_view, 3> SUBPROCESS_KEYWORDS = {"unterprozess", "subprocess", "teilprozess"};
constexpr std::array<std::string_view, 2> MANUAL_KEYWORDS = {"manuell", "manual"};

// Order decides, since the first table with a match wins: "database report" becomes a Document,
// not a Cylinder. The first two entries must stay in front, because shape_from_type splits the
// tables at index 2.
const std::array<TypeTable, 7> TYPE_TABLES = {{
    {Shape::Terminator, TERMINATOR_KEYWORDS},
    {Shape::Diamond, DECISION_KEYWORDS},
    {Shape::Document, DOCUMENT_KEYWORDS},
    {Shape::Cylinder, DATA_KEYWORDS},
    {Shape::Parallelogram, IO_KEYWORDS},
    {Shape::Subprocess, SUBPROCESS_KEYWORDS},
    {Shape::ManualInput, MANUAL_KEYWORDS},
}};

// Looks for the words anywhere in the text, so the stem "entscheid" also finds "entscheidung". The
// words must be lower case like the text they are compared with.
bool matches(std::string_view lowered, std::span<const std::string_view> words) {
    for (std::string_view w : words)
        if (lowered.find(w) != std::string_view::npos) return true;
    return false;
}

// Rows may differ in length, so a column past the end reads as empty, as does an unmapped one. The
// reference points into the row or at the static string, so it must not outlive the row.
const std::string& cell_at(const TableRow& row, std::optional<ColumnIndex> column) {
    static const std::string empty;
    if (!column || *column >= row.size()) return empty;
    return row[*column];
}

void connect(Doc& doc, Id from, Id to, std::string label, const EdgeStyle& style) {
    Edge edge;
    edge.id = take_id(doc);
    edge.from = from;
    edge.to = to;
    edge.label = std::move(label);
    edge.style = style;
    doc.edges.push_back(std::move(edge));
}

// Decimal digits with an optional leading '+', no overflow.
std::optional<std::uint64_t> row_number(std::string_view text) {
    if (text.starts_with('+')) text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    for (const char c : text)
        if (c < '0' || c > '9') return std::nullopt;
    std::uint64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// The node add_node appended last.
void resize_for_org(Doc& doc) {
    Node& node = doc.nodes.back();
    node.w = ORG_NODE_WIDTH;
    node.h = ORG_NODE_HEIGHT;
}

using KeyMap = std::unordered_map<std::string, Id>;

// One reference of a next cell: "label: target" or a bare target.
void link_part(Doc& doc, const KeyMap& keys, Id from, std::string_view part, const EdgeStyle& style) {
    // For "yes: 3" the key is "3" and the label "yes". If nothing matches the text after the
    // colon, the whole part is looked up below, so a node whose own text contains a colon can
    // still be a target.
    const std::size_t colon = part.find(':');
    if (colon != std::string_view::npos) {
        const auto found = keys.find(unicode_lower(trim_white_space(part.substr(colon + 1))));
        if (found != keys.end()) {
            connect(doc, from, found->second, std::string(trim_white_space(part.substr(0, colon))), style);
            return;
        }
    }
    // An unknown or empty target adds no connector.
    if (const auto found = keys.find(unicode_lower(part)); found != keys.end()) connect(doc, from, found->second, {}, style);
}

// Kinds Flow, Block and Free: a node per row, connectors by the next column
// or down the rows.
void build_flow(Doc& doc, std::span<const TableRow> data, const ImportMapping& m, const EdgeStyle& style) {
    const std::size_t n = data.size();
    KeyMap keys;
    // Up to two keys per row: its text and its number.
    keys.reserve(n * 2);
    std::vector<Id> ids;
    std::vector<bool> terminator;
    ids.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const TableRow& row = data[i];
        const std::string text = row_node_text(m, row);
        const std::string type = unicode_lower(cell_at(row, m.typ));
        std::optional<Shape> shape = shape_from_type(type, true);
        if (!shape && type.empty() && trim_white_space_end(text).ends_with('?')) shape = Shape::Diamond;
        if (!shape) shape = shape_from_type(type, false);
        if (!shape) {
            // Without a type column, the first and last of at least three rows are taken as start
            // and end of the flow; with five rows these are indices 0 and 4.
            shape = (m.kind == DiagramKind::Flow && !m.typ && n >= 3 && (i == 0 || i == n - 1)) ? Shape::Terminator
                                                                                                 : Shape::Rect;
        }
        const Id id = add_node(doc, *shape, 0, 0, text, default_style());
        ids.push_back(id);
        terminator.push_back(*shape == Shape::Terminator);
        const std::string& key = cell_at(row, m.text);
        // Only the text column is a key, not the second line. try_emplace keeps the earlier entry,
        // so among rows with the same text the first is the target.
        if (!key.empty()) keys.try_emplace(unicode_lower(key), id);
        // The row number counts from 1 after the header rows. It does not displace a text already
        // entered, such as an earlier row named "3".
        char buf[24];
        const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, i + 1);
        (void)ec;
        keys.try_emplace(std::string(buf, end), id);
    }
    // A second pass, because a next cell may name a row further down.
    for (std::size_t i = 0; i < n; ++i) {
        if (m.next) {
            const std::string_view cell = cell_at(data[i], m.next);
            if (cell.empty()) continue;
            for (std::size_t begin = 0;;) {
                const std::size_t stop = cell.find_first_of(",;|", begin);
                const std::string_view part =
                    trim_white_space(cell.substr(begin, (stop == std::string_view::npos ? cell.size() : stop) - begin));
                link_part(doc, keys, ids[i], part, style);
                if (stop == std::string_view::npos) break;
                begin = stop + 1;
            }
        } else if (i + 1 < n && !(terminator[i] && i != 0)) {
            // A terminator ends the chain, except in the first row, where it is the start.
            connect(doc, ids[i], ids[i + 1], {}, style);
        }
    }
}

// Creates all nodes before resolving parents, so a child may stand above its parent in the table.
// The parent's text is tried before its row number: a reference "3" goes to a node named "3" if
// there is one, otherwise to the third data row.
void build_by_parent(Doc& doc, std::span<const TableRow> data, const ImportMapping& m, const EdgeStyle& style) {
    const bool org = m.kind == DiagramKind::Org;
    KeyMap keys;
    std::vector<Id> ids;
    ids.reserve(data.size());
    for (const TableRow& row : data) {
        const Id id = add_node(doc, Shape::Rounded, 0, 0, row_node_text(m, row), default_style());
        if (org) resize_for_org(doc);
        ids.push_back(id);
        keys.try_emplace(unicode_lower(cell_at(row, m.text)), id);
    }
    for (std::size_t i = 0; i < data.size(); ++i) {
        const std::string p = unicode_lower(cell_at(data[i], m.parent));
        if (p.empty()) continue;
        std::optional<Id> parent;
        if (const auto found = keys.find(p); found != keys.end()) {
            parent = found->second;
        } else if (const auto number = row_number(p); number && *number >= 1 && *number <= data.size()) {
            parent = ids[*number - 1];
        }
        if (!parent || *parent == ids[i]) continue;
        connect(doc, *parent, ids[i], {}, style);
    }
}

void build_by_indent(Doc& doc, std::span<const TableRow> data, DiagramKind kind, const EdgeStyle& style) {
    const bool org = kind == DiagramKind::Org;
    // The path from a root to the latest node, with levels strictly increasing. For levels 0, 1,
    // 2, 1 the fourth row pops 2 and 1 and hangs under level 0; a jump from 0 to 3 simply connects
    // to level 0.
    std::vector<std::pair<std::size_t, Id>> stack;
    for (const TableRow& row : data) {
        std::size_t level = 0;
        while (level < row.size() && row[level].empty()) ++level;
        if (level == row.size()) continue;
        std::string text = row[level];
        if (org && level + 1 < row.size() && !row[level + 1].empty()) text += "\n" + row[level + 1];
        const Id id = add_node(doc, Shape::Rounded, 0, 0, text, default_style());
        if (org) resize_for_org(doc);
        while (!stack.empty() && stack.back().first >= level) stack.pop_back();
        if (!stack.empty()) connect(doc, stack.back().second, id, {}, style);
        stack.emplace_back(level, id);
    }
}

void build_timeline(Doc& doc, std::span<const TableRow> data, const ImportMapping& m, const EdgeStyle& style) {
    // The axis is added even without data rows. Its role keeps it out of the recentring in
    // build_diagram_from_rows.
    Node axis;
    axis.id = take_id(doc);
    axis.shape = Shape::Terminator;
    axis.role = Role::Axis;
    axis.x = -70;
    axis.y = -26;
    axis.w = 140;
    axis.h = 10;
    axis.style = default_style();
    doc.nodes.push_back(std::move(axis));
    for (std::size_t i = 0; i < data.size(); ++i) {
        const std::string& d = cell_at(data[i], m.date);
        const std::string t = row_node_text(m, data[i]);
        std::string label = !d.empty() && !t.empty() ? d + "\n" + t : (!d.empty() ? d : t);
        // Spacing follows the row order, not the dates, which are used only as text.
        add_milestone(doc, static_cast<float>(i) * MILESTONE_STEP, label, style);
    }
}

}  // namespace

std::optional<Shape> shape_from_type(std::string_view lowered, bool first_tables_only) {
    // The flag selects one part or the other: false searches tables 2 to 6 only, so a caller
    // wanting all types must ask twice.
    const std::size_t begin = first_tables_only ? 0 : 2, end = first_tables_only ? 2 : TYPE_TABLES.size();
    for (std::size_t k = begin; k < end; ++k)
        if (matches(lowered, TYPE_TABLES[k].words)) return TYPE_TABLES[k].shape;
    return std::nullopt;
}

std::string row_node_text(const ImportMapping& mapping, const TableRow& row) {
    const std::string& t = cell_at(row, mapping.text);
    const std::string& sub = cell_at(row, mapping.sub);
    if (sub.empty()) return t;
    return t.empty() ? sub : t + "\n" + sub;
}

EdgeStyle import_edge_style(DiagramKind kind, std::uint64_t theme) {
    EdgeStyle s;
    s.color = theme_of(theme).connector;
    s.width = 1.6f;
    s.font_size = 12.0f;
    switch (kind) {
    case DiagramKind::Org: s.routing = Routing::Orthogonal; break;
    case DiagramKind::Mind:
        s.routing = Routing::Curved;
        s.width = 2.2f;
        break;
    case DiagramKind::Timeline: s.routing = Routing::Straight; break;
    default:
        s.routing = Routing::Orthogonal;
        s.arrow_end = true;
        break;
    }
    return s;
}

// Roots are nodes no other node points to. A single root is turned into the topic in place;
// several are joined under a new one.
void ensure_central_topic(Doc& doc, std::string_view title, const EdgeStyle& style) {
    if (doc.kind != DiagramKind::Mind || doc.nodes.size() == 0) return;
    std::unordered_map<Id, bool> is_child;
    for (const Edge& e : doc.edges)
        if (e.from != e.to) is_child[e.to] = true;
    std::vector<std::size_t> roots;
    for (std::size_t i = 0; i < doc.nodes.size(); ++i)
        if (!is_child.contains(doc.nodes[i].id)) roots.push_back(i);
    // Happens when the parents form a cycle, such as two rows naming each other.
    if (roots.empty()) return;
    if (roots.size() == 1) {
        Node& root = doc.nodes[roots.front()];
        root.shape = Shape::Ellipse;
        root.w = std::max(root.w, 170.0f);
        root.h = std::max(root.h, 76.0f);
        return;
    }
    // Ids are collected because the indices in roots stop being valid once the topic moves to the
    // front.
    std::vector<Id> root_ids;
    for (const std::size_t i : roots) root_ids.push_back(doc.nodes[i].id);
    const std::string text = title.empty() ? std::string(tr("Thema", "Topic")) : std::string(title);
    const Id centre = add_node(doc, Shape::Ellipse, 0, 0, text, default_style());
    NodeList reordered;
    // add_node put the topic last; it is copied out, centred on the origin and placed before all
    // others.
    Node topic = doc.nodes[doc.nodes.size() - 1];
    topic.w = 180;
    topic.h = 80;
    topic.x = -90;
    topic.y = -40;
    reordered.push_back(std::move(topic));
    for (std::size_t i = 0; i + 1 < doc.nodes.size(); ++i) reordered.push_back(doc.nodes[i]);
    doc.nodes = std::move(reordered);
    for (const Id root : root_ids) connect(doc, centre, root, {}, style);
}

Doc build_diagram_from_rows(const TableRows& rows, const ImportMapping& mapping, std::string_view title) {
    Doc doc;
    doc.theme = mapping.theme;
    doc.kind = mapping.kind;
    // Capped so that more header rows than rows give an empty span instead of an underflowing
    // size.
    const std::size_t skip = std::min<std::size_t>(mapping.header_rows, rows.size());
    const std::span<const TableRow> data(rows.data() + skip, rows.size() - skip);
    const EdgeStyle style = import_edge_style(mapping.kind, mapping.theme);
    switch (mapping.kind) {
    case DiagramKind::Org:
    case DiagramKind::Mind:
        // Indentation is also the fallback when no parent column is mapped.
        if (!mapping.by_indent && mapping.parent) build_by_parent(doc, data, mapping, style);
        else build_by_indent(doc, data, mapping.kind, style);
        ensure_central_topic(doc, title, style);
        break;
    case DiagramKind::Timeline: build_timeline(doc, data, mapping, style); break;
    default: build_flow(doc, data, mapping, style); break;
    }
    for (std::size_t i = 0; i < doc.nodes.size(); ++i) {
        Node& node = doc.nodes[i];
        if (node.role != Role::Normal) continue;
        node.x = -node.w / 2;
        node.y = -node.h / 2;
    }
    apply_theme(doc, mapping.theme);
    for (std::size_t i = 0; i < doc.nodes.size(); ++i) fit_node_to_text(doc.nodes[i]);
    // The layout comes last because it arranges nodes by their sizes, which fitting to the text
    // may change.
    layout_doc(doc);
    return doc;
}

}  // namespace corv
