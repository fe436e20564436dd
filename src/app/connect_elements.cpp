/*
 * Adds connectors and nodes on behalf of pointer actions. Each entry point ends a running text
 * edit, takes the undo snapshot and only then changes the document. A new node is built as a local
 * value, given its place against the nodes already there, appended, and joined to its source
 * through append_edge if it has one. Afterwards either the new node or the new connector is
 * selected, never both, and the other selection is cleared.
 */
#include "app/connect_elements.h"

#include <algorithm>
#include <utility>

#include "app/new_element_rules.h"
#include "app/text_edit_ops.h"
#include "app/undo.h"
#include "layout/auto_layout.h"
#include "model/colors.h"
#include "model/doc_ops.h"
#include "model/shape_geometry.h"
#include "model/text_measure.h"
#include "model/ui_lang.h"

namespace corv {

namespace {

constexpr Rgba NOTE_FILL = parse_hex_color("#fff59d");
constexpr Rgba NOTE_STROKE = parse_hex_color("#c9b458");

Vec2 centre_of(const Node& n) { return {n.x + n.w / 2.0f, n.y + n.h / 2.0f}; }

// Takes the connector's look from the source node and does not check for an existing pair;
// connect_nodes does that itself. The id is saved before the connector is moved into the list.
Id append_edge(Doc& doc, Id from, Id to) {
    Edge e;
    e.style = new_connector_style(doc, from);
    e.id = take_id(doc);
    e.from = from;
    e.to = to;
    const Id id = e.id;
    doc.edges.push_back(std::move(e));
    return id;
}

// Look and text of a node added from the shape library.
void library_look(const Doc& doc, Shape shape, Style& style, std::string& text) {
    style = plain_level_style(doc, 2);
    text = shape_display_name(shape);
    switch (shape) {
    case Shape::Text:
        style.fill = Rgba{};
        style.stroke = Rgba{};
        style.text = TEXT_DARK;
        text = "Text";
        break;
    case Shape::Note:
        style.fill = NOTE_FILL;
        style.stroke = NOTE_STROKE;
        style.text = TEXT_DARK;
        break;
    case Shape::Diamond: text = tr("Entscheidung?", "Decision?"); break;
    case Shape::Terminator:
        text = "Start";
        if (doc.kind == DiagramKind::Flow) {
            // Replaces the whole style, so the width, size and weight have to be set after it.
            style = plain_level_style(doc, 0);
            style.stroke_width = 2.0f;
            style.font_size = 16.0f;
            style.bold = true;
        }
        break;
    case Shape::Person: text = tr("Name\nFunktion", "Name\nRole"); break;
    default: break;
    }
}

}  // namespace

void connect_nodes(AppState& app, Id from, Id to) {
    if (from == to) return;
    finish_text_edit(app);
    const EdgeList& edges = std::as_const(app.doc).edges;
    // Only the same direction counts, so B -> A can be added beside A -> B. Tested before
    // push_undo, so that a refused connector leaves no empty undo step.
    if (std::any_of(edges.begin(), edges.end(), [&](const Edge& e) { return e.from == from && e.to == to; })) return;
    push_undo(app, app.doc);
    const Id id = append_edge(app.doc, from, to);
    app.selection.clear();
    app.selected_edge = id;
}

void add_shape_node(AppState& app, Shape shape, std::optional<Vec2> point) {
    finish_text_edit(app);
    push_undo(app, app.doc);
    Doc& doc = app.doc;
    const Doc& view = doc;

    Style style;
    std::string text;
    library_look(view, shape, style, text);
    const Vec2 at = point ? *point : view_centre(app.view);
    const Node* beside = nullptr;
    // Stays null if a point is given or the selected id has no node; the new node is then placed
    // without a connector.
    if (!point && app.selection.size() == 1) beside = find_node(view, app.selection.front());

    Node node;
    node.id = take_id(doc);
    node.shape = shape;
    const Size size = SHAPE_DEFAULT_SIZES[index_of(shape)];
    node.w = size.w;
    node.h = size.h;
    node.text = std::move(text);
    node.style = style;
    centre_box(node, at);

    const Id id = node.id;
    if (beside) {
        // Copied, because appending to the node list may move the node that beside points to, and
        // its id is needed after that.
        const Node s = *beside;
        const Vec2 c = centre_of(s);
        const bool down = view.dir == Dir::Down;
        // Leaves 60 units between the facing borders: beside a source centred at x = 200 and 140
        // wide, a node 100 wide is centred at 200 + 70 + 60 + 50 = 380.
        centre_box(node, down ? Vec2{c.x, c.y + s.h / 2.0f + 60.0f + node.h / 2.0f}
                              : Vec2{c.x + s.w / 2.0f + 60.0f + node.w / 2.0f, c.y});
        // The search runs across the diagram's direction, which keeps the 60-unit gap to the
        // source.
        move_to_free_spot(view.nodes, node, down ? SearchAxis::X : SearchAxis::Y);
        doc.nodes.push_back(std::move(node));
        append_edge(doc, s.id, id);
        if (view.auto_layout && view.kind != DiagramKind::Free) layout_doc(doc);
    } else {
        // A point the user chose is kept even over other nodes; only the default place at the view
        // centre looks for free room.
        if (!point) move_to_free_spot(view.nodes, node, SearchAxis::X);
        if (app.settings.snap) snap_box_to_grid(node);
        doc.nodes.push_back(std::move(node));
    }

    // Looked up again by id, since the local node has been moved from.
    if (Node* added = find_node(doc, id)) fit_node_to_text(*added);
    app.selection = {id};
    app.selected_edge.reset();
    scroll_into_view(app.view, doc, app.selection);
}

void add_connected_element(AppState& app, Id source_id, Side side, std::optional<Vec2> point) {
    finish_text_edit(app);
    const Node* found = find_node(std::as_const(app.doc), source_id);
    if (!found) return;
    // A copy, for the source is still read after the list has grown. An unknown id has returned by
    // now, before any undo step.
    const Node source = *found;
    push_undo(app, app.doc);
    Doc& doc = app.doc;

    Node node;
    if (source.role == Role::Normal) {
        node.shape = source.shape;
        node.w = source.w;
        node.h = source.h;
        node.style = source.style;
    } else {
        // A source with another role, such as a milestone dot or the axis, does not pass on its
        // shape and size; the new node gets a plain box.
        node.shape = Shape::Rounded;
        node.w = 140.0f;
        node.h = 52.0f;
        node.style = plain_level_style(doc, 2);
    }
    node.text = tr("Neues Element", "New element");
    node.role = Role::Normal;
    node.id = take_id(doc);

    if (point) {
        centre_box(node, *point);
        if (app.settings.snap) snap_box_to_grid(node);
    } else {
        // Indexed by Side, so the order must match its values: up, right, down, left, with y
        // pointing down.
        static constexpr Vec2 NORMALS[] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
        const Vec2 normal = NORMALS[static_cast<std::size_t>(side)];
        const Vec2 c = centre_of(source);
        // The zero part of the normal cancels one axis. To the right of a source 140 wide centred
        // at x = 300, an equally wide node is centred at 300 + 70 + 60 + 70 = 500.
        centre_box(node, {c.x + normal.x * (source.w / 2.0f + 60.0f + node.w / 2.0f),
                          c.y + normal.y * (source.h / 2.0f + 60.0f + node.h / 2.0f)});
        const bool vertical = side == Side::Top || side == Side::Bottom;
        move_to_free_spot(std::as_const(doc).nodes, node, vertical ? SearchAxis::X : SearchAxis::Y);
    }
    const Id id = node.id;
    doc.nodes.push_back(std::move(node));
    append_edge(doc, source.id, id);

    app.selection = {id};
    app.selected_edge.reset();
    // Comes last, as the node must be in the document and selected before its text is edited.
    edit_new_element(app, id);
}

}  // namespace corv
