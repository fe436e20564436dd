#pragma once
// Painting documents: one node, one connector, a whole document (connectors,
// then nodes, then connector labels), a document fitted into a preview
// rectangle, and the empty shape of a library tile.

#include <optional>

#include "app/ui/canvas/paint_cache.h"
#include "app/ui/canvas/paint_geometry.h"
#include "app/ui/canvas/paint_primitives.h"
#include "model/types.h"

namespace corv {

// Whether anything of a connector with these route bounds could show in the
// clip rectangle: the bounds grown by the halo, half the line and the
// arrowheads (which lie within 1.1 × L of a route end).
bool edge_may_show(const Rect& clip, const Rect& bounds, const Edge& edge, const ViewTransform& view,
                   bool halo);

inline constexpr float NODE_CULL_MARGIN = 8.0f;  // screen points around a node's box

void paint_node(Painter& painter, const Node& node, const ViewTransform& view, bool draw_text);

// `highlight` adds the selection halo beneath the line. Finds the connector's
// nodes by one pass over the node list.
void paint_edge(Painter& painter, const Doc& doc, const Edge& edge, const ViewTransform& view,
                std::optional<PaintColor> highlight);

// Parts outside the painter's clip rectangle are skipped, which changes
// nothing on screen. `geometry`, when given, must be built from `doc` as it
// is now; without it the geometry is computed here.
void paint_doc(Painter& painter, const Doc& doc, const ViewTransform& view,
               std::optional<Id> text_skipped, std::optional<Id> label_skipped,
               const DocGeometry* geometry = nullptr);

// The whole document scaled (never above max_zoom) and centred into rect,
// clipped to it. An empty document draws nothing.
void paint_doc_fitted(Painter& painter, const Doc& doc, const Rect& rect, float max_zoom);

// An empty node of the shape, centred in rect; `fill` is premultiplied.
void paint_shape_icon(Painter& painter, Shape shape, const Rect& rect, PaintColor fill);

}  // namespace corv
