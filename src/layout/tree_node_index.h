#pragma once
// The first node carrying an id, looked up in constant time.

#include <vector>

#include "model/id_index.h"
#include "model/types.h"

namespace corv {

class TreeNodeIndex {
public:
    static constexpr std::uint32_t NONE = IdIndex::NONE;

    explicit TreeNodeIndex(const NodeList& nodes) : nodes_(&nodes), index_(nodes) {}

    // One past the largest id when flat per-id tables fit, else 0.
    Id dense_bound() const { return index_.dense_bound(); }

    // Position of the first node with `id`, or NONE.
    std::uint32_t find(Id id) const { return index_.find(id); }

    // The first node with `id`, or nullptr.
    const Node* node(Id id) const {
        const std::uint32_t i = find(id);
        return i == NONE ? nullptr : &(*nodes_)[i];
    }

private:
    const NodeList* nodes_;
    IdIndex index_;
};

}  // namespace corv
