/*
 * Maps node ids to positions through a flat table when the ids are compact, else through a keyed
 * map; the first node with an id wins.
 */
#include "layout/tree_node_index.h"

#include <algorithm>

namespace corv {

Id tree_dense_id_bound(const std::vector<Node>& nodes) {
    // Ten nodes allow ids up to 1064: that maximum gives 1065 slots, 1065 gives 0.
    Id largest = 0;
    for (const Node& n : nodes) largest = std::max(largest, n.id);
    // Node and connector ids share one counter, so a few times the node count.
    return largest <= 4 * static_cast<Id>(nodes.size()) + 1024 ? largest + 1 : 0;
}

TreeNodeIndex::TreeNodeIndex(const std::vector<Node>& nodes) : nodes_(&nodes) {
    const Id bound = tree_dense_id_bound(nodes);
    use_dense_ = bound > 0;
    if (use_dense_) {
        dense_.assign(static_cast<std::size_t>(bound), NONE);
        for (std::uint32_t i = 0; i < nodes.size(); ++i)
            if (dense_[nodes[i].id] == NONE) dense_[nodes[i].id] = i;
    } else {
        sparse_.reserve(nodes.size());
        for (std::uint32_t i = 0; i < nodes.size(); ++i) sparse_.try_emplace(nodes[i].id, i);
    }
}

}  // namespace corv
