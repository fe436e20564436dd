#pragma once
// The document geometry the canvas needs every frame, kept between frames:
// the id index, every node's outline, decorations, figure parts and text
// box, every connector's route, shortened line, bounds and label box, all
// in document units. The scene keeps a copy of the document it was built
// from, which shares the node and connector chunks with it: chunks with the
// same identity hold the same values, so only changed chunks are compared,
// element by element and bit for bit (a changed sign of zero or a NaN
// counts too). Changed, added and removed nodes and connectors are rebuilt
// with the connectors that end at them. When nodes or connectors shift
// (inserted or removed in the middle), the old and new lists are aligned by
// chunk identity and id: the entries of what both share move to their new
// positions, the rest is built. Changes to the routing rules or to most of
// the document rebuild the whole scene, reusing what did not change at its
// position. Every value equals what the geometry functions give for the
// document as it is.

#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "app/ui/canvas/canvas_spatial.h"
#include "app/ui/canvas/handles.h"
#include "app/ui/canvas/view.h"
#include "model/geom.h"
#include "model/id_index.h"
#include "model/route_bounds.h"
#include "model/routes.h"
#include "model/shape_geometry.h"
#include "model/types.h"

namespace corv {

// A node's outline at one level of detail: points closer than `merge`
// (document units) to the last kept one dropped, with the triangles of a
// concave fill. Kept while the zoom stays.
struct NodeLod {
    float merge = -1.0f;  // below 0: not built
    Polygon outline;
    std::vector<std::array<std::uint32_t, 3>> triangles;  // concave shapes only
    bool reversed = false;  // clockwise on the screen after reversing
    // The merged outline before simplifying, for the stroke; empty when
    // simplifying dropped nothing (the stroke then follows `outline`).
    Polygon stroke;
    // What lod_core found, once asked.
    bool core_built = false;
    std::optional<Rect> core;
};

struct SceneNode {
    Polygon outline;
    std::vector<Polyline> decorations;
    std::vector<Polygon> person_parts;
    Rect text_box;
    mutable NodeLod lod;
};

struct SceneEdge {
    std::optional<Route> route;     // none when an end node is missing
    Route line;                     // the route shortened for its arrowheads
    Rect bounds;                    // of the route points (with a non-empty route)
    std::optional<Rect> label_box;  // with a non-empty route and label
};

struct CanvasScene {
    Doc doc;  // the document everything below was built from
    NodeIndex index;
    std::vector<Id> node_ids;  // of doc.nodes, which the index is built from
    // Parallel to doc.nodes and doc.edges, in chunks so that an insert or
    // an erase in the middle moves no more than a chunk of entries.
    ChunkedVector<SceneNode> nodes;
    ChunkedVector<SceneEdge> edges;
    bool built = false;

    // Where nodes (their boxes) and connectors (route bounds with the label
    // box) lie, and how far beyond its box a connector's paint can reach
    // (document units, apart from the parts in screen points).
    SpatialGrid node_grid, edge_grid;
    float max_edge_width = 0.0f;
    float max_arrow_reach = 0.0f;  // 1.1 × arrowhead length
    float max_label_font = 0.0f;
    // How many connectors reach each maximum, so that removing one of them
    // looks at all connectors only when it was the last.
    std::size_t at_max_width = 0, at_max_arrow = 0, at_max_font = 0;

    // The connectors routed between found nodes, by the position of each
    // end node: edge_of[edge_start[i] .. edge_start[i + 1]) for node i, and
    // (node, connector) pairs added since, sorted. May list a connector
    // that no longer ends there.
    std::vector<std::uint32_t> edge_start, edge_of;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> edge_extra;
    // Connectors that may lack an end node (a superset), which a node added
    // at the end can give a route.
    std::vector<std::uint32_t> unrouted;

    const Node* find_node(Id id) const;
    // Position of the first connector with this id, as a walk over
    // doc.edges finds it.
    std::optional<std::size_t> find_edge(Id id) const;

    // Built on the first find_edge after the connector ids changed.
    mutable std::optional<IdIndex> edge_index;
};

// Bit-for-bit equality of two documents: floats by their bits, texts byte
// by byte.
bool same_bits(const Doc& a, const Doc& b);

// Builds a scene from scratch.
CanvasScene build_scene(const Doc& doc);

// Whether two scenes hold the same document and bit for bit the same
// geometry, placed items and paint reach (how the items are filed in the
// spatial grids may differ).
bool same_scene(const CanvasScene& a, const CanvasScene& b);

// Brings `scene` up to date with `doc`; returns whether anything changed.
bool update_scene(CanvasScene& scene, const Doc& doc);

// diagram_extent of the scene's document, from its routes.
std::optional<WideRect> scene_extent(const CanvasScene& scene);

// The process's scene for the canvas, up to date with `doc`.
const CanvasScene& canvas_scene(const Doc& doc);

// The hit tests of the canvas on a scene, with the results of node_at and
// edge_at on the scene's document. The connector test skips connectors
// whose bounds and label box lie clearly beyond the tolerance.
std::optional<Id> scene_node_at(const CanvasScene& scene, const View& view, Vec2 screen);
std::optional<Id> scene_edge_at(const CanvasScene& scene, const View& view, Vec2 screen);

}  // namespace corv
