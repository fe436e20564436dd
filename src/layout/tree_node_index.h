#pragma once
// Lookup from a node id to the first node carrying it, built once per call.

#include <cstdint>
#include <limits>
#include <unordered_map>
#include <vector>

#include "model/types.h"

namespace corv {

// One past the largest node id when the ids are dense enough for flat
// tables (a few times the node count), otherwise 0.
Id tree_dense_id_bound(const std::vector<Node>& nodes);

class TreeNodeIndex {
public:
    static constexpr std::uint32_t NONE = std::numeric_limits<std::uint32_t>::max();

    explicit TreeNodeIndex(const std::vector<Node>& nodes);

    // One past the largest id of the flat table (see tree_dense_id_bound).
    Id dense_bound() const { return dense_.size(); }

    // Position of the first node with `id`, or NONE.
    std::uint32_t find(Id id) const {
        if (use_dense_) return id < dense_.size() ? dense_[id] : NONE;
        const auto it = sparse_.find(id);
        return it == sparse_.end() ? NONE : it->second;
    }

    // The first node with `id`, or nullptr.
    const Node* node(Id id) const {
        const std::uint32_t i = find(id);
        return i == NONE ? nullptr : &(*nodes_)[i];
    }

private:
    const std::vector<Node>* nodes_;
    std::vector<std::uint32_t> dense_;
    std::unordered_map<Id, std::uint32_t> sparse_;
    bool use_dense_ = true;
};

}  // namespace corv
