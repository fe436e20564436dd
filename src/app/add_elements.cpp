/*
 * Turns one add command into new nodes and connectors that fit the diagram kind. A command first
 * ends a running text edit and records one undo step, then inserts elements one at a time, runs
 * the layout at most once, and finally sets selection, text editing and scrolling. Each insertion
 * picks a source to hang from, a look, a starting position and a place in the node and connector
 * lists. Timelines take a path of their own, which makes room on the x axis and adds a milestone
 * there. List order matters throughout: where several connectors or repeated ids could match, the
 * helpers here take the first.
 */
#include "app/add_elements.h"

#include <algorithm>
#include <unordered_map>
#include <utility>
#include <vector>

#include "app/new_element_rules.h"
#include "app/text_edit_ops.h"
#include "app/undo.h"
#include "layout/auto_layout.h"
#include "model/doc_ops.h"
#include "model/id_index.h"
#include "model/themes.h"
#include "model/ui_lang.h"
#include "templates/template_request.h"

namespace corv {

namespace {

// The largest size_t, which no list position can reach, so 0 stays a valid answer.
constexpr std::size_t NO_POS = static_cast<std::size_t>(-1);

std::size_t node_position(const NodeList& nodes, Id id) {
    for (std::size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i].id == id) return i;
    return NO_POS;
}

Vec2 centre_of(const Node& n) { return {n.x + n.w / 2.0f, n.y + n.h / 2.0f}; }

const char* new_element_text() { return tr("Neues Element", "New element"); }
const char* yes_label() { return tr("Ja", "Yes"); }

void copy_look(Node& to, const Node& from) {
    to.shape = from.shape;
    to.w = from.w;
    to.h = from.h;
    to.style = from.style;
}

// The first connector in list order that ends at the node decides; self loops are skipped. The id
// returned may name no node, which source_parent checks for callers that need a real one.
std::optional<Id> parent_of(const EdgeList& edges, Id node) {
    for (const Edge& e : edges)
        if (e.to == node && e.from != node) return e.from;
    return std::nullopt;
}

bool has_parent(const EdgeList& edges, Id node) { return parent_of(edges, node).has_value(); }

// The parent a new sibling hangs from: a connector from an id that names no
// node is no parent link, or the sibling would get a connector that can
// never be drawn or selected.
std::optional<Id> source_parent(const Doc& doc, Id node) {
    // Usually one candidate: one pass over the node ids answers for a few,
    // where an index of a large document would cost far more.
    std::vector<Id> candidates;
    // Candidates are gathered in connector order, and both ways below return the first one that
    // exists. With connectors 7 to 5 and 3 to 5, where no node 7 exists, the parent of 5 is 3.
    for (const Edge& e : doc.edges)
        if (e.to == node && e.from != node) candidates.push_back(e.from);
    if (candidates.empty()) return std::nullopt;
    if (candidates.size() > 8) {
        const IdIndex nodes(doc.nodes);
        for (Id from : candidates)
            if (nodes.find(from) != IdIndex::NONE) return from;
        return std::nullopt;
    }
    std::vector<bool> found(candidates.size(), false);
    // Nodes come in their own order, so the pass only marks which candidates exist; returning at
    // the first hit would let node order choose the parent instead of connector order.
    for (const Node& n : doc.nodes) {
        for (std::size_t i = 0; i < candidates.size(); ++i)
            if (candidates[i] == n.id) found[i] = true;
    }
    for (std::size_t i = 0; i < candidates.size(); ++i)
        if (found[i]) return candidates[i];
    return std::nullopt;
}

std::optional<Id> insert_milestone(AppState& app, const Node& anchor) {
    Doc& doc = app.doc;
    const Doc& view = doc;
    // The reference milestone: the anchor itself, or the dot its label hangs from.
    const Node* milestone = anchor.role == Role::Milestone ? &anchor : nullptr;
    // For a label, the first connector in list order that joins it to a milestone decides,
    // whichever way it points.
    if (!milestone) {
        const IdIndex index(view.nodes);
        auto is_milestone = [&](Id id) {
            const std::uint32_t at = index.find(id);
            return at != IdIndex::NONE && view.nodes[at].role == Role::Milestone;
        };
        for (const Edge& e : view.edges) {
            Id other = 0;
            if (e.to == anchor.id && is_milestone(e.from)) other = e.from;
            else if (e.from == anchor.id && is_milestone(e.to)) other = e.to;
            else continue;
            milestone = &view.nodes[index.find(other)];
            break;
        }
    }
    // Nothing has been changed up to here, so an anchor without a milestone leaves the document as
    // it was.
    if (!milestone) return std::nullopt;

    const Id milestone_id = milestone->id;
    const float x = centre_of(*milestone).x + 1.0f;
    // These values serve only a milestone that has no outgoing connector; otherwise the style of
    // its first one replaces them all.
    EdgeStyle style;
    style.color = theme_connector(view);
    style.width = 1.6f;
    style.font_size = 12.0f;
    style.routing = Routing::Straight;
    for (const Edge& e : view.edges) {
        if (e.from == milestone_id) {
            style = e.style;
            break;
        }
    }
    // The later milestones make room, so the new one sorts right after M.
    std::vector<std::size_t> later;
    // With M centred at 100 the new dot goes to 101; a milestone centred at 101 moves to 103 and
    // stays behind it, while one at 90 keeps its place.
    for (std::size_t i = 0; i < view.nodes.size(); ++i) {
        const Node& n = view.nodes[i];
        if (n.role == Role::Milestone && n.x + n.w / 2.0f >= x) later.push_back(i);
    }
    for (std::size_t i : later) doc.nodes[i].x += 2.0f;
    return add_milestone(doc, x, tr("Neuer Meilenstein", "New milestone"), style);
}

// The look of a new child in an org chart or a mind map.
void tree_child_look(const Doc& doc, const Node& anchor, Node& node) {
    // A new child looks like the last existing one. If that last id names no node, the look is
    // derived from the depth as for a first child.
    const std::vector<Id> children = child_ids(doc.edges, anchor.id);
    if (!children.empty()) {
        if (const Node* last = find_node(doc, children.back())) {
            copy_look(node, *last);
            return;
        }
    }
    const unsigned depth = node_depth(doc.edges, anchor.id);
    if (doc.kind == DiagramKind::Mind) {
        node.shape = Shape::Rounded;
        node.w = depth == 0 ? 130.0f : 110.0f;
        node.h = depth == 0 ? 44.0f : 34.0f;
        // Directly under a root the new child opens a branch of its own, numbered after the
        // existing children; further down it keeps the number of the main branch its parent
        // belongs to.
        const std::size_t branch = depth == 0 ? children.size() : sibling_index(doc.edges, anchor.id);
        node.style = theme_style(doc.theme, depth + 1, true, branch);
        return;
    }
    // An ellipse does not pass its shape on to its children. The style level stops at 3, so a
    // child of a node at depth 5 is styled like one at depth 3.
    node.shape = anchor.shape == Shape::Ellipse ? Shape::Rounded : anchor.shape;
    node.w = anchor.w;
    node.h = anchor.h;
    node.style = plain_level_style(doc, std::min(depth + 1, 3u));
}

// Children go 60 units beyond the anchor's edge in the diagram's direction, siblings 30 units
// across it, but flowchart siblings go below in both directions. With anchor and child both 64
// high and the direction down, the centres lie 32 + 60 + 32 = 124 apart.
Vec2 first_centre(const Doc& doc, const Node& a, const Node& n, bool child) {
    const Vec2 c = centre_of(a);
    const bool down = doc.dir == Dir::Down;
    if (child) {
        return down ? Vec2{c.x, c.y + a.h / 2.0f + 60.0f + n.h / 2.0f}
                    : Vec2{c.x + a.w / 2.0f + 60.0f + n.w / 2.0f, c.y};
    }
    if (doc.kind == DiagramKind::Flow) {
        return {c.x, c.y + a.h / 2.0f + (down ? 60.0f : 30.0f) + n.h / 2.0f};
    }
    return down ? Vec2{c.x + a.w / 2.0f + 30.0f + n.w / 2.0f, c.y} : Vec2{c.x, c.y + a.h / 2.0f + 30.0f + n.h / 2.0f};
}

// A new mind-map node starts on its source, one unit out on the side away
// from the root when the source is not the root itself.
std::optional<Vec2> mind_centre(const Doc& doc, Id source) {
    const Node* s = find_node(doc, source);
    // The caller then keeps the position from first_centre.
    if (!s) return std::nullopt;
    Vec2 c = centre_of(*s);
    if (!has_parent(doc.edges, source)) return c;
    std::vector<bool> has_incoming;  // by node position
    const IdIndex index(doc.nodes);
    has_incoming.assign(doc.nodes.size(), false);
    for (const Edge& e : doc.edges) {
        if (e.from == e.to) continue;
        const std::uint32_t at = index.find(e.to);
        if (at != IdIndex::NONE) has_incoming[at] = true;
    }
    // A repeated id counts as the node found first.
    float root_x = 0.0f;
    // The root is the first normal node that no connector from another node enters. If there is
    // none, as when all nodes lie on a cycle, x = 0 stands in for it.
    for (std::size_t i = 0; i < doc.nodes.size(); ++i) {
        const Node& n = doc.nodes[i];
        const std::uint32_t first = index.find(n.id);
        if (n.role == Role::Normal && !has_incoming[first]) {
            root_x = centre_of(n).x;
            break;
        }
    }
    // A source centred at -200 with the root at 0 gives -201; a source exactly level with the root
    // counts as lying to the right.
    c.x += root_x > c.x ? -1.0f : 1.0f;
    c.y += 1.0f;
    return c;
}

// Takes a fresh id from the document but does not add the connector, because callers differ in
// where it belongs in the list.
Edge make_edge(Doc& doc, Id from, Id to, std::string label, const EdgeStyle& style) {
    Edge e;
    e.id = take_id(doc);
    e.from = from;
    e.to = to;
    e.label = std::move(label);
    e.style = style;
    return e;
}

// A flowchart step spliced in after A: it takes over A's way on (after a
// decision only its yes-branch).
void splice_flow_step(Doc& doc, const Node& a, Id node) {
    const Doc& view = doc;
    const bool decision = a.shape == Shape::Diamond;
    std::vector<std::size_t> outgoing;
    for (std::size_t i = 0; i < view.edges.size(); ++i)
        if (view.edges[i].from == a.id) outgoing.push_back(i);
    // The way on is the first connector without a label or with the yes label in the current
    // wording, else the first outgoing one. The others stay on the decision.
    if (decision) {
        std::optional<std::size_t> way_on;
        for (std::size_t i : outgoing) {
            const std::string& label = view.edges[i].label;
            if (label.empty() || label == yes_label()) {
                way_on = i;
                break;
            }
        }
        if (!way_on && !outgoing.empty()) way_on = outgoing.front();
        if (way_on) {
            Edge& e = doc.edges[*way_on];
            e.from = node;
            // The yes label moves to the new connector from the decision to the step, so the part
            // behind the step carries none.
            e.label.clear();
        }
    } else {
        // Positions were collected before the new connector exists; were it among them, it would
        // be turned into a loop on the new step.
        for (std::size_t i : outgoing) doc.edges[i].from = node;
    }
    const EdgeStyle style = new_connector_style(doc, a.id);
    doc.edges.push_back(make_edge(doc, a.id, node, decision ? yes_label() : "", style));
}

}  // namespace

std::optional<Id> insert_relative(AppState& app, Id anchor_id, bool child) {
    Doc& doc = app.doc;
    const Doc& view = doc;
    const std::size_t at = node_position(view.nodes, anchor_id);
    if (at == NO_POS) return std::nullopt;
    const Node anchor = view.nodes[at];  // a copy: the node list changes below
    // Timelines ignore `child`: both commands insert a later milestone.
    if (view.kind == DiagramKind::Timeline) return insert_milestone(app, anchor);

    const DiagramKind kind = view.kind;
    const std::optional<Id> parent = source_parent(view, anchor.id);
    const bool tree = kind == DiagramKind::Org || kind == DiagramKind::Mind;

    Node node;
    // Stays empty only for a sibling without a parent outside flowcharts and trees; such an
    // element gets no connector.
    std::optional<Id> source;
    if (kind == DiagramKind::Flow) {
        source = anchor.id;
        // A step after a decision or a terminator becomes a plain rectangle and takes over only
        // the font size, so the special shape is not repeated.
        if (anchor.shape == Shape::Diamond || anchor.shape == Shape::Terminator) {
            node.shape = Shape::Rect;
            node.w = 140.0f;
            node.h = 64.0f;
            node.style = plain_level_style(view, 2);
            node.style.font_size = anchor.style.font_size;
        } else {
            copy_look(node, anchor);
        }
    } else if (!child && parent) {
        source = parent;
        copy_look(node, anchor);
    } else if (tree) {
        // Also reached for a sibling of a node without a parent: a tree root gets a child instead,
        // since a sibling would stand unconnected.
        source = anchor.id;
        tree_child_look(view, anchor, node);
    } else {
        if (child) source = anchor.id;
        copy_look(node, anchor);
    }
    node.text = new_element_text();
    node.role = Role::Normal;
    node.id = take_id(doc);

    Vec2 centre = first_centre(view, anchor, node, child);
    if (kind == DiagramKind::Mind && source) {
        if (const std::optional<Vec2> c = mind_centre(view, *source)) centre = *c;
    }
    centre_box(node, centre);
    // Where the automatic layout will not place the node, it must find a free spot itself. The
    // search runs along y for children in a downward diagram and siblings in a sideways one,
    // otherwise along x.
    if (kind == DiagramKind::Free || !view.auto_layout) {
        const bool down = view.dir == Dir::Down;
        const bool along_y = (down && child) || (!down && !child);
        move_to_free_spot(view.nodes, node, along_y ? SearchAxis::Y : SearchAxis::X);
    }
    // Read before the node is moved into the list, right behind its anchor.
    const Id id = node.id;
    doc.nodes.insert(view.nodes.begin() + static_cast<std::ptrdiff_t>(at + 1), std::move(node));

    if (kind == DiagramKind::Flow) {
        // A flowchart child is an additional branch: the anchor's existing connectors stay as they
        // are, unlike in the splice below.
        if (child) doc.edges.push_back(make_edge(doc, anchor.id, id, "", new_connector_style(view, anchor.id)));
        else splice_flow_step(doc, anchor, id);
    } else if (child) {
        doc.edges.push_back(make_edge(doc, anchor.id, id, "", new_connector_style(view, anchor.id)));
    } else if (source) {
        Edge e = make_edge(doc, *source, id, "", new_connector_style(view, anchor.id));
        // The connector goes right behind the one from the parent to the anchor, so child order
        // matches insertion: P to A, P to B becomes P to A, P to new, P to B. Without such a
        // connector it goes to the end.
        std::size_t after = view.edges.size();
        for (std::size_t i = 0; i < view.edges.size(); ++i) {
            if (view.edges[i].from == *source && view.edges[i].to == anchor.id) {
                after = i + 1;
                break;
            }
        }
        doc.edges.insert(view.edges.begin() + static_cast<std::ptrdiff_t>(after), std::move(e));
    }
    return id;
}

void add_elements(AppState& app, bool child, std::uint32_t count) {
    // Must come before the selection is read and the undo step is taken, so that both see the
    // document with the edit finished.
    finish_text_edit(app);
    if (app.selection.empty()) {
        if (!app.doc.nodes.empty()) {
            app.status = tr("Zuerst ein Element auswählen – dann Enter (gleichrangig) oder Tab (untergeordnet).",
                            "Select an element first – then Enter (same level) or Tab (child).");
            return;
        }
        push_undo(app, app.doc);
        Style style;
        style.fill = theme_level_fill(app.doc, 0);
        style.stroke = theme_stroke(app.doc);
        style.text = text_color_on(style.fill);
        style.stroke_width = 2.0f;
        style.font_size = 16.0f;
        style.bold = true;
        const Vec2 c = view_centre(app.view);
        const Id id = add_node(app.doc, Shape::Rounded, c.x, c.y, new_element_text(), style);
        app.selection = {id};
        app.selected_edge.reset();
        // The first element keeps the edit's own step: undo first restores
        // its text, then empties the document.
        start_text_edit(app, EditTarget::Node, id, std::nullopt);
        return;
    }

    Id anchor = app.selection.back();
    push_undo(app, app.doc);
    std::vector<Id> added;
    const std::uint32_t times = std::max<std::uint32_t>(count, 1);
    for (std::uint32_t i = 0; i < times; ++i) {
        const std::optional<Id> id = insert_relative(app, anchor, child);
        if (!id) continue;
        added.push_back(*id);
        // Siblings chain, each following the one before: three added after A stand as A, 1, 2, 3.
        // Children all keep the same parent.
        if (!child || app.doc.kind == DiagramKind::Timeline) anchor = *id;
    }
    const Doc& doc = app.doc;
    // One run after the last insertion, as insert_relative leaves positions provisional. Timelines
    // are laid out even with automatic layout switched off.
    if ((doc.auto_layout && doc.kind != DiagramKind::Free) || doc.kind == DiagramKind::Timeline) layout_doc(app.doc);

    // A new milestone is shown by its label: select and edit that.
    if (!added.empty() && doc.kind == DiagramKind::Timeline) {
        const IdIndex index(doc.nodes);
        std::unordered_map<Id, Id> label_of;
        for (Id id : added) {
            const std::uint32_t at = index.find(id);
            // Each dot first maps to itself, so a milestone without an outgoing connector is
            // selected as the dot.
            if (at != IdIndex::NONE && doc.nodes[at].role == Role::Milestone) label_of.try_emplace(id, id);
        }
        if (!label_of.empty()) {
            std::unordered_map<Id, bool> found;
            for (const Edge& e : doc.edges) {
                auto it = label_of.find(e.from);
                // Only the first outgoing connector of a milestone names its label; `found` keeps
                // later ones from replacing it.
                if (it != label_of.end() && found.try_emplace(e.from, true).second) it->second = e.to;
            }
            for (Id& id : added) {
                if (auto it = label_of.find(id); it != label_of.end()) id = it->second;
            }
        }
    }
    app.selection = added;
    app.selected_edge.reset();
    // Several new elements are only selected, since a single text edit could not cover them all.
    if (added.size() == 1) edit_new_element(app, added.front());
    scroll_into_view(app.view, app.doc, added);
}

unsigned sibling_index(const EdgeList& edges, Id node) {
    const auto [found, head] = branch_head(edges, node);
    if (!found) return 0;
    // The head's parent is the root whose children are counted. With children 4, 7 and 9, any node
    // below 7 gives 1, and so does 7 itself.
    const std::optional<Id> root = parent_of(edges, head);
    if (!root) return 0;
    const std::vector<Id> siblings = child_ids(edges, *root);
    const auto it = std::find(siblings.begin(), siblings.end(), head);
    return it == siblings.end() ? 0u : static_cast<unsigned>(it - siblings.begin());
}

}  // namespace corv
