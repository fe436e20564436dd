#pragma once
// Tree layout of an org chart, and the tree machinery the mind map reuses:
// the connectors are read as a forest (breadth-first from the roots, first
// parent wins), every node is centred over the band of its children's
// subtrees, and the nodes of one depth share a level band.
//
// A node id is represented by the first node carrying it: its box gives the
// sizes, and every node with the id is placed alike.

#include <cstdint>
#include <span>
#include <vector>

#include "layout/layout_graph.h"
#include "model/types.h"

namespace corv {

// The forest in breadth-first order: entry k stands for the node at position
// node[k], the roots come first, and the children of entry k are the entries
// kids_begin[k] .. kids_begin[k + 1], in order. Children always come after
// their parent, so one pass forwards reaches parents first and one pass
// backwards children first.
struct TreeForest {
    std::vector<std::uint32_t> node;
    std::vector<std::uint32_t> kids_begin;  // one more than entries
    std::vector<std::uint32_t> entry_of;    // per first-node position: its entry, or NONE
    std::vector<float> w, h;                // per entry: the node's size

    std::size_t size() const { return node.size(); }
};

struct TreeLevels {
    // Per entry: 0 for the given roots, NONE outside their subtrees.
    std::vector<std::uint32_t> depth;
    std::vector<float> sizes;  // per depth: the largest main size
};

// Normal nodes that are the target of no connector (self-loops left out), in
// node order; a repeated id is listed once.
std::vector<Id> find_roots(const Doc& doc);
// The same, as the position of the first Normal node with each root id.
std::vector<std::uint32_t> find_roots(const LayoutGraph& graph);

// The forest below the nodes at `roots` (any position carrying the id; a
// repeated root counts once), breadth-first over all roots together: a node
// belongs to the first parent that reaches it. Only existing Normal nodes
// become children.
TreeForest build_forest(const LayoutGraph& graph, std::span<const std::uint32_t> roots);

// Depth below the `roots` entries of every entry in their subtrees, and the
// largest main size per depth (h for Down, w for Right).
TreeLevels tree_levels(const TreeForest& forest, std::span<const std::uint32_t> roots, Dir dir);

// Per entry: the extent of its subtree across the direction of flow, its
// children's extents `gap` apart; `axis` 0 measures widths, 1 heights.
std::vector<float> subtree_extents(const TreeForest& forest, float gap, int axis);

// Per entry of the levels' subtrees: the centre across the flow. The roots'
// bands follow each other from `start`, `root_gap` apart; each parent is
// centred on the block of its children's bands, `gap` apart.
std::vector<float> place_across(const TreeForest& forest, const TreeLevels& levels,
                                const std::vector<float>& extent, std::span<const std::uint32_t> roots,
                                float start, float root_gap, float gap);

// Where each level begins along the flow, `spacing` after the previous one.
std::vector<float> level_starts(const TreeLevels& levels, float spacing);

// The org-chart layout of `doc` in `doc.dir`; nodes outside the forest keep
// their coordinates.
void layout_org_chart(Doc& doc);
void layout_org_chart(LayoutGraph& graph);

}  // namespace corv
