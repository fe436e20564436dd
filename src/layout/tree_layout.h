#pragma once
// Tree layout of an org chart, and the tree machinery the mind map reuses:
// the connectors are read as a forest (breadth-first from the roots, first
// parent wins), every node is centred over the band of its children's
// subtrees, and the nodes of one depth share a level band.

#include <vector>

#include "layout/tree_id_map.h"
#include "layout/tree_node_index.h"
#include "model/types.h"

namespace corv {

// Node id -> its child ids in the forest, in order. Every node taken from the
// breadth-first work list has an entry; a node without one has no children.
using ChildrenMap = TreeIdMap<std::vector<Id>>;

struct TreeLevels {
    TreeIdMap<unsigned> depth;  // 0 for the roots
    std::vector<float> sizes;   // per depth: the largest main size
};

// Centre of a placed node across the direction of flow and along it.
struct TreePlacement {
    float cross = 0.0f;
    float main = 0.0f;
};
using PlacementMap = TreeIdMap<TreePlacement>;

// Context of subtree_extent and place_subtree.
struct TreeLayout {
    TreeLayout(const Doc& doc, const ChildrenMap& children, float gap, int axis);

    TreeNodeIndex nodes;          // first node per id, built once (first: memo is sized by it)
    const Doc& doc;               // node sizes are looked up by id
    const ChildrenMap& children;  // must be a forest, as build_children makes it
    TreeIdMap<float> memo;        // extents computed so far
    float gap;                    // free space between sibling subtrees
    int axis;                     // size across: 0 widths, 1 heights
};

// Normal nodes that are the target of no connector (self-loops left out), in
// node order; a repeated id is listed once.
std::vector<Id> find_roots(const Doc& doc);

// The forest below `roots`, breadth-first over all roots together: a node
// belongs to the first parent that reaches it. Only existing Normal nodes
// become children.
ChildrenMap build_children(const Doc& doc, const std::vector<Id>& roots);

// Depth of every node below `roots` and the largest main size per depth
// (h for Down, w for Right).
TreeLevels compute_levels(const NodeList& nodes, const ChildrenMap& children,
                          const std::vector<Id>& roots, Dir dir);

// Extent of the subtree of `id` across the direction of flow; memoised.
float subtree_extent(TreeLayout& layout, Id id);

// Places the subtree of `id` in the band that begins at `start` on the cross
// axis: each parent centred on the block of its children's bands.
void place_subtree(TreeLayout& layout, Id id, float start,
                   const TreeIdMap<unsigned>& levels, const std::vector<float>& sizes,
                   const std::vector<float>& starts, PlacementMap& placement);

// The org-chart layout of `doc` in `doc.dir`; nodes outside the forest keep
// their coordinates.
void layout_org_chart(Doc& doc);

}  // namespace corv
