#pragma once
// The document geometry the canvas needs every frame, kept between frames:
// the id index, every node's outline, decorations, figure parts and text
// box, every connector's route, shortened line, bounds and label box, all
// in document units. The scene is rebuilt only when the document differs
// from the copy it was built from (compared bit for bit, so a changed sign
// of zero or a NaN counts too), and then reuses the entries of nodes and
// connectors whose inputs did not change. Every value equals what the
// geometry functions give for the document as it is.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "app/ui/canvas_spatial.h"
#include "app/ui/handles.h"
#include "app/ui/view.h"
#include "model/geom.h"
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
    std::vector<SceneNode> nodes;  // parallel to doc.nodes
    std::vector<SceneEdge> edges;  // parallel to doc.edges
    bool built = false;

    // Where nodes (their boxes) and connectors (route bounds with the label
    // box) lie, and how far beyond its box a connector's paint can reach
    // (document units, apart from the parts in screen points).
    SpatialGrid node_grid, edge_grid;
    float max_edge_width = 0.0f;
    float max_arrow_reach = 0.0f;  // 1.1 × arrowhead length
    float max_label_font = 0.0f;

    const Node* find_node(Id id) const;
};

// Bit-for-bit equality of two documents: floats by their bits, texts byte
// by byte.
bool same_bits(const Doc& a, const Doc& b);

// Builds a scene from scratch.
CanvasScene build_scene(const Doc& doc);

// Brings `scene` up to date with `doc`; returns whether anything changed.
bool update_scene(CanvasScene& scene, const Doc& doc);

// The process's scene for the canvas, up to date with `doc`.
const CanvasScene& canvas_scene(const Doc& doc);

// The hit tests of the canvas on a scene, with the results of node_at and
// edge_at on the scene's document. The connector test skips connectors
// whose bounds and label box lie clearly beyond the tolerance.
std::optional<Id> scene_node_at(const CanvasScene& scene, const View& view, Vec2 screen);
std::optional<Id> scene_edge_at(const CanvasScene& scene, const View& view, Vec2 screen);

}  // namespace corv
