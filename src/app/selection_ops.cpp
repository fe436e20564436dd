/*
 * Carries out commands on the selection, the node positions and the drawing order. Those that
 * change the document keep its old state for undo: restack_selection and auto_layout_now push it
 * up front, while nudge_selection hands its copy to record_change afterwards, which drops it if
 * nothing moved.
 */
#include "app/selection_ops.h"

#include <utility>
#include <vector>

#include "app/property_change.h"
#include "app/text_edit_ops.h"
#include "app/undo.h"
#include "layout/auto_layout.h"
#include "model/doc_ops.h"
#include "model/id_index.h"
#include "model/text_measure.h"

namespace corv {

void select_node(AppState& app, Id id) {
    app.selection = {id};
    app.selected_edge.reset();
}

void select_all(AppState& app) {
    app.selection = node_ids(std::as_const(app.doc).nodes);
    app.selected_edge.reset();
}

void nudge_selection(AppState& app, float dx, float dy, bool button_held) {
    const std::vector<Id> ids = app.selection;
    Doc before = app.doc;
    std::vector<std::uint32_t> positions;
    positions.reserve(ids.size());
    {
        // The ids become positions before anything is edited, and the index is gone by then. An id
        // without a node is skipped.
        const IdIndex index(std::as_const(app.doc).nodes);
        for (Id id : ids)
            if (const std::uint32_t at = index.find(id); at != IdIndex::NONE) positions.push_back(at);
    }
    // A node selected twice moves twice, as the ids are walked one by one.
    NodeList& nodes = app.doc.nodes;
    for (std::uint32_t at : positions) {
        Node& n = nodes[at];
        n.x += dx;
        n.y += dy;
    }
    record_change(app, std::move(before), button_held);
}

void restack_selection(AppState& app, bool to_front) {
    push_undo(app, app.doc);
    const NodeList& nodes = std::as_const(app.doc).nodes;
    const IdIndex selected(app.selection);
    auto is_selected = [&](const Node& n) { return selected.find(n.id) != IdIndex::NONE; };
    NodeList picked;
    for (const Node& n : nodes)
        if (is_selected(n)) picked.push_back(n);
    if (picked.empty()) return;
    if (to_front) {
        // Only the chunks from the first selected node on are rewritten.
        app.doc.nodes.erase_where(is_selected);
        for (const Node& n : std::as_const(picked)) app.doc.nodes.push_back(n);
        return;
    }
    // `picked` already holds the selected nodes, so the rest follow them: A B C D with B and D
    // selected becomes B D A C.
    for (const Node& n : nodes)
        if (!is_selected(n)) picked.push_back(n);
    app.doc.nodes = std::move(picked);
}

void auto_layout_now(AppState& app) {
    // Finished first, so that the text just typed counts when the boxes are fitted; the layout
    // then works with the fitted sizes.
    finish_text_edit(app);
    push_undo(app, app.doc);
    for (Node& n : app.doc.nodes.edit()) fit_node_to_text(n);
    layout_doc(app.doc);
    app.view.fit_request = true;
}

}  // namespace corv
