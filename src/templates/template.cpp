/*
 * Builds the starting document for a diagram kind from the counts in a request. build_template
 * sets the document's fields, lets one builder add nodes and edges, then applies the theme, fits
 * the nodes to their texts and runs the layout, which comes last so that it works on final sizes.
 * The builders mostly place nodes at the origin and care only about order, size and connections.
 * add_rework_loop and add_milestone can also be called from outside, and the flow and timeline
 * builders use them for their own parts.
 */
#include "templates/template.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>
#include <string>
#include <vector>

#include "layout/auto_layout.h"
#include "model/doc_ops.h"
#include "model/text_measure.h"
#include "model/themes.h"
#include "model/ui_lang.h"

namespace corv {

namespace {

constexpr std::array<const char*, 12> MONTHS_DE = {"Jan", "Feb", "Mär", "Apr", "Mai", "Jun",
                                                   "Jul", "Aug", "Sep", "Okt", "Nov", "Dez"};
constexpr std::array<const char*, 12> MONTHS_EN = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

struct LayerName {
    const char* de;
    const char* en;
};
constexpr std::array<LayerName, 8> BLOCK_LAYERS = {{
    {"Oberfläche", "Interface"},
    {"Anwendung", "Application"},
    {"Dienste", "Services"},
    {"Logik", "Logic"},
    {"Schnittstellen", "Interfaces"},
    {"Daten", "Data"},
    {"Speicher", "Storage"},
    {"Hardware", "Hardware"},
}};

template <typename Int>
std::string num_text(Int value) {
    // 24 characters hold any 64-bit integer with its sign, so the conversion cannot run out of
    // room.
    std::array<char, 24> buf{};
    const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), value);
    return std::string(buf.data(), res.ptr);
}

// "{} {}"
std::string words(std::string_view a, std::string_view b) {
    std::string s(a);
    s += ' ';
    s += b;
    return s;
}

// Gives the edge a fresh id from the document and returns it. The two ends are taken as they are,
// without a look-up.
Id add_edge(Doc& doc, Id from, Id to, std::string_view label, const EdgeStyle& style) {
    Edge e;
    e.id = take_id(doc);
    e.from = from;
    e.to = to;
    e.label = std::string(label);
    e.style = style;
    doc.edges.push_back(std::move(e));
    return doc.edges.back().id;
}

// A node of a given size centred on (cx, cy).
Id add_sized_node(Doc& doc, Shape shape, float cx, float cy, float w, float h, std::string_view text,
                  const Style& style) {
    const Id id = add_node(doc, shape, cx, cy, text, style);
    // Relies on add_node appending the new node at the back. The position is the top left corner:
    // a 130 x 44 node centred on (0, 0) gets x -65 and y -22.
    Node& n = doc.nodes.back();
    n.w = w;
    n.h = h;
    n.x = cx - w / 2.0f;
    n.y = cy - h / 2.0f;
    return id;
}

// Takes its colour from the document's theme, so doc.theme must be set before a builder runs.
EdgeStyle connector_style(const Doc& doc, Routing routing, float width, bool arrow_end) {
    EdgeStyle s;
    s.color = theme_of(doc.theme).connector;
    s.width = width;
    s.dashed = false;
    s.arrow_end = arrow_end;
    s.arrow_start = false;
    s.routing = routing;
    s.font_size = 12.0f;
    return s;
}

// Chains the steps between a start and an end node and spreads the decisions evenly among them.
// With 5 steps and 2 decisions the interval is 2.5: step 3 is the first past 2.5 and gets check 1,
// the threshold moves to 5, and step 5 gets check 2.
void build_flow(Doc& doc, const TemplateRequest& req) {
    const Style base = default_style();
    const EdgeStyle edge = connector_style(doc, Routing::Orthogonal, 1.6f, true);
    const std::uint32_t steps = std::max<std::uint32_t>(req.counts[0], 1);
    // At most one decision follows each step, so 5 decisions wanted for 3 steps become 3. This
    // also keeps the interval at 1 or more.
    const std::uint32_t decisions = std::min(req.counts[1], steps);
    const float interval =
        decisions == 0 ? std::numeric_limits<float>::infinity()
                       : std::max(static_cast<float>(steps) / static_cast<float>(decisions), 1.0f);
    float threshold = interval;

    const char* yes = tr("Ja", "Yes");
    Id prev = add_node(doc, Shape::Terminator, 0, 0, "Start", base);
    bool prev_is_decision = false;
    std::uint32_t k = 0;
    Id step_before = 0;  // meaningful while prev is a decision

    // The counter is wider than `steps`; with 32 bits, `i <= steps` would hold forever at the
    // largest count.
    for (std::uint64_t i = 1; i <= steps; ++i) {
        const Id step = add_node(doc, Shape::Rect, 0, 0, words(tr("Schritt", "Step"), num_text(i)), base);
        add_edge(doc, prev, step, prev_is_decision ? yes : "", edge);
        // The loop of the previous decision is added only after its yes edge, and before k moves
        // on, so k is still that decision's number.
        if (prev_is_decision) add_rework_loop(base, edge, doc, prev, step_before, k);
        // The 0.01 absorbs rounding in the summed threshold, and the last step takes a decision
        // that is still left over.
        if (k < decisions && (i == steps || static_cast<float>(i) >= threshold - 0.01f)) {
            ++k;
            const Id decision =
                add_node(doc, Shape::Diamond, 0, 0, words(tr("Prüfung", "Check"), num_text(k)) + "?", base);
            add_edge(doc, step, decision, "", edge);
            threshold = threshold + interval;
            prev = decision;
            prev_is_decision = true;
            step_before = step;
        } else {
            prev = step;
            prev_is_decision = false;
        }
    }
    const Id end = add_node(doc, Shape::Terminator, 0, 0, tr("Ende", "End"), base);
    add_edge(doc, prev, end, prev_is_decision ? yes : "", edge);
    // When the flow ends on a decision, no later step adds its loop, so it is added here.
    if (prev_is_decision) add_rework_loop(base, edge, doc, prev, step_before, k);
}

// Builds a tree in which each count applies per parent: counts of 2, 3 and 4 give 1 + 2 + 6 + 24 =
// 33 nodes. A zero leaves out that level and those below it. Team numbers carry their department,
// as in "Team 2.1", while persons are numbered from 1 again in each team.
void build_org(Doc& doc, const TemplateRequest& req) {
    const Style base = default_style();
    const EdgeStyle edge = connector_style(doc, Routing::Orthogonal, 1.6f, false);
    const Shape shape = req.person_cards ? Shape::Person : Shape::Rounded;
    const auto add = [&](const std::string& text) {
        const Id id = add_node(doc, shape, 0, 0, text, base);
        // Person cards get their size in build_template instead, after the theme has been applied.
        if (!req.person_cards) {
            Node& n = doc.nodes.back();
            n.w = 150.0f;
            n.h = 58.0f;
        }
        return id;
    };
    const Id head = add(std::string(tr("Geschäftsleitung", "Management")) + "\n" +
                        tr("Vorname Name", "First Last"));
    for (std::uint64_t d = 1; d <= req.counts[0]; ++d) {
        const Id dept =
            add(words(tr("Bereich", "Department"), num_text(d)) + "\n" + tr("Leitung", "Head"));
        add_edge(doc, head, dept, "", edge);
        for (std::uint64_t t = 1; t <= req.counts[1]; ++t) {
            const Id team = add("Team " + num_text(d) + "." + num_text(t));
            add_edge(doc, dept, team, "", edge);
            for (std::uint64_t p = 1; p <= req.counts[2]; ++p) {
                const Id person = add(words("Person", num_text(p)));
                add_edge(doc, team, person, "", edge);
            }
        }
    }
}

void build_timeline(Doc& doc, const TemplateRequest& req, YearMonth today) {
    // The axis has to be in the document before the first milestone, because add_milestone looks
    // for it. Its centre lies at y = -5 + 10 / 2 = 0.
    Node axis;
    axis.id = take_id(doc);
    axis.shape = Shape::Terminator;
    axis.role = Role::Axis;
    axis.x = 0.0f;
    axis.y = -5.0f;
    axis.w = 400.0f;
    axis.h = 10.0f;
    axis.style = default_style();
    doc.nodes.push_back(std::move(axis));

    const EdgeStyle edge = connector_style(doc, Routing::Straight, 1.6f, false);
    const std::uint32_t n = std::max<std::uint32_t>(req.counts[0], 2);
    const auto& months = ui_english() ? MONTHS_EN : MONTHS_DE;
    for (std::uint64_t i = 0; i < n; ++i) {
        // Counts months from January as 0, two per milestone. Starting in November, the second
        // milestone has m = 10 + 2 = 12, which is index 0 in the next year, so January.
        // today.month must be 1 to 12, as 0 would wrap around.
        const std::uint64_t m = std::uint64_t{today.month} - 1 + 2 * i;
        const std::int64_t year = std::int64_t{today.year} + static_cast<std::int64_t>(m / 12);
        const std::string date = words(months[m % 12], num_text(year));
        const std::string label = date + "\n" + words(tr("Meilenstein", "Milestone"), num_text(i + 1));
        add_milestone(doc, 100.0f * static_cast<float>(i), label, edge);
    }
}

// Builds a centre with two levels around it; 4 branches of 3 ideas make 1 + 4 + 12 = 17 nodes.
// Edges from the centre are thicker than those to the ideas.
void build_mind(Doc& doc, const TemplateRequest& req) {
    const Style base = default_style();
    const EdgeStyle branch_edge = connector_style(doc, Routing::Curved, 2.4f, false);
    const EdgeStyle idea_edge = connector_style(doc, Routing::Curved, 1.6f, false);
    const Id centre =
        add_sized_node(doc, Shape::Ellipse, 0, 0, 180, 84, tr("Zentrales Thema", "Central topic"), base);
    for (std::uint64_t b = 1; b <= req.counts[0]; ++b) {
        const Id branch =
            add_sized_node(doc, Shape::Rounded, 0, 0, 130, 44, words(tr("Ast", "Branch"), num_text(b)), base);
        add_edge(doc, centre, branch, "", branch_edge);
        for (std::uint64_t k = 1; k <= req.counts[1]; ++k) {
            const std::string text = words(tr("Idee", "Idea"), num_text(b) + "." + num_text(k));
            const Id idea = add_sized_node(doc, Shape::Rounded, 0, 0, 110, 34, text, base);
            add_edge(doc, branch, idea, "", idea_edge);
        }
    }
}

void build_block(Doc& doc, const TemplateRequest& req) {
    const Style base = default_style();
    const EdgeStyle edge = connector_style(doc, Routing::Orthogonal, 1.6f, true);
    const std::uint32_t layers = std::max<std::uint32_t>(req.counts[0], 1);
    const std::uint32_t blocks = std::max<std::uint32_t>(req.counts[1], 1);
    std::vector<Id> previous, current;
    for (std::uint64_t l = 0; l < layers; ++l) {
        // Names repeat after eight layers: the ninth is called like the first.
        const LayerName& name = BLOCK_LAYERS[l % BLOCK_LAYERS.size()];
        // add_node's default sizes are the block sizes: Cylinder 110 x 90, Rect 140 x 64.
        const Shape shape = (l == layers - 1 && req.counts[0] >= 2) ? Shape::Cylinder : Shape::Rect;
        current.clear();
        for (std::uint64_t j = 0; j < blocks; ++j) {
            const Id block = add_node(doc, shape, 0, 0, words(tr(name.de, name.en), num_text(j + 1)), base);
            // Each block hangs on the one in the same column of the layer before. All layers have
            // `blocks` entries, so the index fits; 3 layers of 2 blocks give 4 edges.
            if (!previous.empty()) add_edge(doc, previous[j], block, "", edge);
            current.push_back(block);
        }
        // The finished layer becomes `previous`; the older list is cleared at the start of the
        // next round.
        std::swap(previous, current);
    }
}

}  // namespace

YearMonth utc_year_month(std::chrono::system_clock::time_point t) {
    using namespace std::chrono;
    // Times before the clock's epoch are raised to it, so the result is never earlier than the
    // epoch's month.
    const system_clock::time_point epoch{};
    const year_month_day ymd{floor<days>(std::max(t, epoch))};
    return {static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month())};
}

// Adds the way back from a failed check: a "No" edge leads from the decision to a new rework node,
// and a second edge from there to the step before the decision. Both given ids must belong to
// nodes already in the document.
void add_rework_loop(const Style& node_style, const EdgeStyle& edge_style, Doc& doc, Id decision,
                     Id step_before, std::uint32_t number) {
    const Id rework = add_node(doc, Shape::Rect, 0, 0, words(tr("Nacharbeit", "Rework"), num_text(number)),
                               node_style);
    add_edge(doc, decision, rework, tr("Nein", "No"), edge_style);
    add_edge(doc, rework, step_before, "", edge_style);
}

// Adds a dot on the axis, a label centred 80 above it and the edge between them, and returns the
// dot's id. The height is that of the first axis node found, or 0 if the document has none.
Id add_milestone(Doc& doc, float x, std::string_view label, const EdgeStyle& style) {
    float axis_cy = 0.0f;
    for (const Node& n : doc.nodes) {
        if (n.role == Role::Axis) {
            axis_cy = n.y + n.h / 2.0f;
            break;
        }
    }
    const Theme& row = theme_of(doc.theme);

    Style dot_style;
    dot_style.fill = row.levels[0];
    dot_style.stroke = Rgba{255, 255, 255, 255};
    dot_style.text = TEXT_DARK;
    dot_style.stroke_width = 3.0f;
    dot_style.font_size = 14.0f;
    const Id dot = add_sized_node(doc, Shape::Circle, x, axis_cy, 20, 20, "", dot_style);
    // The role also keeps the dot where it is in build_template, which recentres only nodes of
    // Role::Normal.
    doc.nodes.back().role = Role::Milestone;

    Style label_style;
    label_style.fill = row.levels[2];
    label_style.stroke = row.stroke;
    label_style.text = text_color_on(label_style.fill);
    label_style.stroke_width = 1.5f;
    label_style.font_size = 13.0f;
    const Id label_id = add_sized_node(doc, Shape::Rounded, x, axis_cy - 80.0f, 140, 52, label, label_style);
    fit_node_to_text(doc.nodes.back());

    add_edge(doc, dot, label_id, "", style);
    return dot;
}

// The same request gives the same counts and texts for a given month and interface language; only
// the timeline uses `today`. A request for DiagramKind::Free yields a document without nodes or
// edges.
Doc build_template(const TemplateRequest& request, YearMonth today) {
    Doc doc;
    doc.kind = request.kind;
    doc.next_id = 1;
    doc.theme = request.theme;
    doc.dir = request.dir;
    doc.auto_layout = true;
    doc.gap = 1.0f;

    switch (request.kind) {
        case DiagramKind::Free: break;
        case DiagramKind::Flow: build_flow(doc, request); break;
        case DiagramKind::Org: build_org(doc, request); break;
        case DiagramKind::Timeline: build_timeline(doc, request, today); break;
        case DiagramKind::Mind: build_mind(doc, request); break;
        case DiagramKind::Block: build_block(doc, request); break;
    }

    // Some builders change a node's size without moving it, so the corner is worked out again from
    // the final size: 150 x 58 gives (-75, -29). The axis and the milestone dots keep their
    // places.
    for (Node& n : doc.nodes.edit()) {
        if (n.role != Role::Normal) continue;
        n.x = -n.w / 2.0f;
        n.y = -n.h / 2.0f;
    }
    apply_theme(doc, request.theme);
    // Set after the theme and before the fitting, so that fit_node_to_text starts from the card
    // size.
    if (request.kind == DiagramKind::Org && request.person_cards) {
        for (Node& n : doc.nodes.edit()) {
            n.w = 190.0f;
            n.h = 64.0f;
        }
    }
    for (Node& n : doc.nodes.edit()) fit_node_to_text(n);
    layout_doc(doc);
    return doc;
}

}  // namespace corv
