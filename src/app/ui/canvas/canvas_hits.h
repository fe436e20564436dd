#pragma once
// What lies under a screen point of the canvas, looked up in the process's
// canvas scene brought up to date with the open document: the hit tests the
// gestures and the context menu ask once per event rather than per frame.

#include <optional>
#include <utility>

#include "app/app_state.h"
#include "app/ui/canvas/canvas_scene.h"
#include "app/ui/canvas/handles.h"

namespace corv {

// A document holding only the first node with this id (or nothing): the
// handle functions look their node up by walking the list.
Doc lone_node_doc(const CanvasScene& scene, std::optional<Id> id);

std::optional<Id> hit_node(const AppState& app, Vec2 screen);
std::optional<Id> hit_edge(const AppState& app, Vec2 screen);
ConnectionHandleHit hit_connection_handle(const AppState& app, Vec2 screen);
std::optional<std::pair<Id, ResizeHandle>> hit_resize_handle(const AppState& app, Vec2 screen);

// Position of the first node with this id in app.doc.nodes.
std::optional<std::size_t> node_position(const AppState& app, Id id);

}  // namespace corv
