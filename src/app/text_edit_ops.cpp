/*
 * Runs an inline text edit directly on the document, as one undo step. Starting an edit records
 * the undo step and keeps the old text in app.text_edit; while it runs, set_element_text changes
 * the document itself. Finishing and cancelling both empty app.text_edit first, then compare with
 * the kept text or write it back.
 */
#include "app/text_edit_ops.h"

#include <utility>

#include "app/undo.h"
#include "layout/auto_layout.h"
#include "model/doc_ops.h"
#include "model/text_measure.h"

namespace corv {

namespace {

// The pointer leads into the document itself; it is null for a missing element and for None.
std::string* element_text(Doc& doc, EditTarget target, Id id) {
    switch (target) {
    case EditTarget::Node:
        if (Node* node = find_node(doc, id)) return &node->text;
        return nullptr;
    case EditTarget::Edge:
        if (Edge* edge = find_edge(doc, id)) return &edge->label;
        return nullptr;
    case EditTarget::None: return nullptr;
    }
    // Reached only by a value outside the enumerators.
    return nullptr;
}

}  // namespace

void start_text_edit(AppState& app, EditTarget target, Id id, std::optional<std::string> initial_text) {
    finish_text_edit(app);
    const std::string* current = element_text(app.doc, target, id);
    if (!current) return;
    // Copied before set_element_text runs, because current points at the very string that call
    // overwrites.
    std::string start_text = *current;

    // Recorded before a typed first letter goes in, so the step holds the old text.
    push_undo(app, app.doc);
    const bool typed = initial_text.has_value();
    if (typed) set_element_text(app, target, id, std::move(*initial_text));

    TextEdit edit;
    edit.target = target;
    edit.id = id;
    edit.start_text = std::move(start_text);
    edit.focus_pending = true;
    edit.select_all = !typed;
    edit.cursor_to_end = typed;
    app.text_edit = std::move(edit);
}

void set_element_text(AppState& app, EditTarget target, Id id, std::string text) {
    switch (target) {
    case EditTarget::Edge:
        if (Edge* edge = find_edge(app.doc, id)) edge->label = std::move(text);
        break;
    case EditTarget::Node:
        if (Node* node = find_node(app.doc, id)) {
            node->text = std::move(text);
            fit_node_to_text(*node);
        }
        break;
    case EditTarget::None: break;
    }
}

void finish_text_edit(AppState& app) {
    if (!app.text_edit.running()) return;
    // Emptied before the comparison and the layout, so both run with no edit active and a second
    // finish returns at once.
    const TextEdit edit = std::exchange(app.text_edit, TextEdit{});

    const std::string* current = element_text(app.doc, edit.target, edit.id);
    if (current && *current == edit.start_text) {
        drop_unchanged_undo(app);
        return;
    }
    // A changed text, or an element that vanished meanwhile.
    if (edit.target == EditTarget::Node && app.doc.auto_layout && app.doc.kind != DiagramKind::Free) {
        layout_doc(app.doc);
    }
}

void cancel_text_edit(AppState& app) {
    if (!app.text_edit.running()) return;
    TextEdit edit = std::exchange(app.text_edit, TextEdit{});
    set_element_text(app, edit.target, edit.id, std::move(edit.start_text));
    drop_unchanged_undo(app);
}

void abandon_text_edit(AppState& app) { app.text_edit = TextEdit{}; }

}  // namespace corv
