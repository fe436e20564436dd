#pragma once
// The canvas's document painter: paint_doc's order and look (connectors,
// nodes, connector labels) drawn from a scene whose geometry is kept
// between frames, with culling of everything outside the clip rectangle and
// a level of detail below what a pixel can show: outline points closer than
// a quarter pixel are merged, arrowheads shorter than half a pixel are left
// out, and a node smaller than LOD_NODE_PIXELS in both directions becomes
// one rectangle in the colour its fill and outline mix to; its text, which
// is not bound to the box, is still painted. Nodes and connectors smaller
// than LOD_SIMPLIFY_PIXELS draw their curves with only the points that move
// the line by more than LOD_DEVIATION_PIXELS (node fills and connector
// lines; a thin node outline keeps its points, whose joins would show). A node shadow moved by less
// than LOD_SHADOW_PIXELS is left out.

#include <cstddef>
#include <optional>

#include "app/ui/canvas/canvas_scene.h"
#include "app/ui/canvas/paint_geometry.h"
#include "app/ui/canvas/paint_primitives.h"

namespace corv {

inline constexpr float LOD_NODE_PIXELS = 3.0f;
inline constexpr float LOD_MERGE_PIXELS = 0.25f;
inline constexpr float LOD_ARROW_PIXELS = 0.5f;
inline constexpr float LOD_SIMPLIFY_PIXELS = 32.0f;
inline constexpr float LOD_DEVIATION_PIXELS = 0.05f;
inline constexpr float LOD_SHADOW_PIXELS = 0.25f;

// One connector of the scene (index into its document's edges); with a
// highlight, its halo beneath the line.
void paint_scene_edge(Painter& painter, const CanvasScene& scene, std::size_t edge,
                      const ViewTransform& view, std::optional<PaintColor> highlight);

// Ways of painting a scene that give the same pixels, which tests compare.
struct ScenePaintWays {
    // Where many nodes pile up, nodes and connectors that the opaque fills of
    // nodes painted after them hide completely are left out.
    bool cull_hidden = true;
    // Large views paint on several threads (the same triangles in the same
    // order).
    bool threads = true;
};

void paint_scene(Painter& painter, const CanvasScene& scene, const ViewTransform& view,
                 std::optional<Id> text_skipped, std::optional<Id> label_skipped, ScenePaintWays ways = {});

// The colour a node too small to show its shape is filled with: the fill,
// mixed with the outline by the share of the box the outline would cover.
PaintColor lod_node_color(const Node& node, float zoom);

}  // namespace corv
