#include "app/undo.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "app/text_edit_ops.h"
#include "model/doc_ops.h"

namespace corv {

namespace {

// Snapshots share the chunks of nodes and connectors that did not change, so
// a long history of a large document costs little more than the document.
void push_step(AppState& app, UndoStep step) {
    const bool full = app.undo.size() >= UNDO_LIMIT;
    app.undo.push_back(std::move(step));
    if (full) app.undo.erase(app.undo.begin());
    app.redo.clear();
    app.modified = true;
}

DocumentFile current_file(const AppState& app) { return DocumentFile{app.path, app.display_name}; }

// One pass over the nodes with the (usually few) selected ids sorted: most
// nodes fall outside their range and cost two comparisons.
void prune_selection(AppState& app) {
    const Doc& doc = app.doc;
    if (!app.selection.empty()) {
        std::vector<Id> wanted = app.selection;
        std::sort(wanted.begin(), wanted.end());
        wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
        std::vector<bool> found(wanted.size(), false);
        std::size_t left = wanted.size();
        const Id low = wanted.front(), high = wanted.back();
        for (const Node& node : doc.nodes) {
            if (node.id < low || node.id > high) continue;
            const auto at = std::lower_bound(wanted.begin(), wanted.end(), node.id);
            if (at == wanted.end() || *at != node.id) continue;
            const auto k = static_cast<std::size_t>(at - wanted.begin());
            if (!found[k]) {
                found[k] = true;
                if (--left == 0) break;
            }
        }
        std::erase_if(app.selection, [&](Id id) {
            return !found[static_cast<std::size_t>(std::lower_bound(wanted.begin(), wanted.end(), id) - wanted.begin())];
        });
    }

    if (app.selected_edge) {
        const Id wanted = *app.selected_edge;
        if (std::none_of(doc.edges.begin(), doc.edges.end(), [&](const Edge& e) { return e.id == wanted; }))
            app.selected_edge.reset();
    }
}

}  // namespace

void push_undo(AppState& app, Doc snapshot) { push_step(app, UndoStep{std::move(snapshot), std::nullopt}); }

void undo_redo(AppState& app, bool undo) {
    finish_text_edit(app);
    std::vector<UndoStep>& source = undo ? app.undo : app.redo;
    std::vector<UndoStep>& target = undo ? app.redo : app.undo;
    if (source.empty()) return;

    UndoStep step = std::move(source.back());
    source.pop_back();
    // The step pushed in return crosses the same replacement the other way.
    std::optional<DocumentFile> returning_file;
    if (step.file) {
        returning_file = current_file(app);
        app.path = std::move(step.file->path);
        app.display_name = std::move(step.file->display_name);
    }
    target.push_back(UndoStep{std::move(app.doc), std::move(returning_file)});
    app.doc = std::move(step.doc);
    app.modified = true;
    prune_selection(app);
}

void drop_unchanged_undo(AppState& app) {
    if (!app.undo.empty() && doc_eq(app.undo.back().doc, app.doc)) app.undo.pop_back();
}

void replace_document(AppState& app, Doc doc, std::optional<std::filesystem::path> path) {
    abandon_text_edit(app);
    if (!app.doc.nodes.empty()) {
        Doc previous = std::exchange(app.doc, Doc{});
        push_step(app, UndoStep{std::move(previous), current_file(app)});
    } else {
        // The empty document is dropped, but the neighbouring steps stay, and
        // stepping to them crosses this replacement too.
        for (std::vector<UndoStep>* list : {&app.undo, &app.redo}) {
            if (!list->empty() && !list->back().file) list->back().file = current_file(app);
        }
    }
    app.doc = std::move(doc);
    app.path = std::move(path);
    app.display_name.reset();
    app.modified = false;
    app.selection.clear();
    app.selected_edge.reset();
    app.view.fit_request = true;
    app.view.keep_fitted = true;
    app.start_page = false;
}

}  // namespace corv
