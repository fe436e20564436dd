#pragma once
// What the layouts read from a document, copied once into flat arrays by
// node position, so that their loops run over plain memory instead of the
// node records; the results go back in one pass at the end.

#include <cstdint>
#include <vector>

#include "model/id_index.h"
#include "model/types.h"

namespace corv {

struct LayoutNode {
    float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;
    Role role = Role::Normal;
};

// A connector by the positions of the first nodes carrying its end ids.
struct LayoutEdge {
    std::uint32_t from_pos = IdIndex::NONE, to_pos = IdIndex::NONE;
    // Both ends carry one id. (An edge between two missing ids counts as no
    // self-loop; every layout skips it anyway.)
    bool self_loop() const { return from_pos == to_pos && from_pos != IdIndex::NONE; }
};

struct LayoutGraph {
    static constexpr std::uint32_t NONE = IdIndex::NONE;

    const Doc* doc = nullptr;  // the source, for the rare reads of what is not copied
    DiagramKind kind = DiagramKind::Free;
    Dir dir = Dir::Down;
    float gap = 1.0f;
    std::vector<LayoutNode> nodes;  // in document order
    std::vector<LayoutEdge> edges;  // in document order
    IdIndex index;                  // id -> position of the first node with it
    // Per position: the first node with the same id, which every node
    // sharing the id stands for.
    std::vector<std::uint32_t> first;
};

// `doc` must outlive the graph.
LayoutGraph layout_graph(const Doc& doc);

// Copies x, y and w of every node into `doc`, touching only the nodes whose
// values changed (bit for bit), so that unchanged ones stay shared.
void write_back(const LayoutGraph& graph, Doc& doc);

}  // namespace corv
