/*
 * Answers what lies under a screen point by asking the canvas scene kept for the open document.
 * Each hit test first checks the zoom and reports no hit if it is unusable. The two handle tests
 * then pass on a document of at most one node instead of the whole one.
 */
#include "app/ui/canvas/canvas_hits.h"

#include <cmath>
#include <variant>

namespace corv {

namespace {

// Not-a-number fails the first check, infinity the second.
bool usable(const View& view) { return view.zoom > 0.0f && std::isfinite(view.zoom); }

std::optional<Id> only_selected(const AppState& app) {
    if (app.selection.size() != 1) return std::nullopt;
    return app.selection.front();
}

}  // namespace

Doc lone_node_doc(const CanvasScene& scene, std::optional<Id> id) {
    Doc d;
    if (id) {
        if (const Node* n = scene.find_node(*id)) d.nodes.push_back(*n);
    }
    return d;
}

std::optional<Id> hit_node(const AppState& app, Vec2 screen) {
    if (!usable(app.view)) return std::nullopt;
    return scene_node_at(canvas_scene(app.doc), app.view, screen);
}

std::optional<Id> hit_edge(const AppState& app, Vec2 screen) {
    if (!usable(app.view)) return std::nullopt;
    return scene_edge_at(canvas_scene(app.doc), app.view, screen);
}

ConnectionHandleHit hit_connection_handle(const AppState& app, Vec2 screen) {
    if (!usable(app.view)) return {};
    const HandleContext ctx{app.selection, app.hovered, !std::holds_alternative<drag::None>(app.drag),
                            app.text_edit.running()};
    // A single selected element is the source wherever the pointer is; with none or several
    // selected, it is the hovered one.
    const std::optional<Id> source = app.selection.size() == 1 ? only_selected(app) : app.hovered;
    return connection_handle_at(lone_node_doc(canvas_scene(app.doc), source), app.view, ctx, screen);
}

// With none or several selected the lone document is empty, so it holds no node to find a handle
// on.
std::optional<std::pair<Id, ResizeHandle>> hit_resize_handle(const AppState& app, Vec2 screen) {
    if (!usable(app.view)) return std::nullopt;
    return resize_handle_at(lone_node_doc(canvas_scene(app.doc), only_selected(app)), app.view, app.selection,
                            screen);
}

std::optional<std::size_t> node_position(const AppState& app, Id id) {
    return canvas_scene(app.doc).index.find(id);
}

}  // namespace corv
