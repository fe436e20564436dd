#pragma once
// Lookup from an id to the position of the first element carrying it, built
// once per call or per document change so that connectors resolve their
// ends in constant time. A repeated id keeps its first position.

#include <cstdint>
#include <limits>
#include <span>
#include <unordered_map>
#include <vector>

#include "model/types.h"

namespace corv {

class IdIndex {
public:
    static constexpr std::uint32_t NONE = std::numeric_limits<std::uint32_t>::max();

    IdIndex() = default;
    // Indexes the ids by their position in the list.
    explicit IdIndex(std::span<const Id> ids);
    // Indexes the nodes' ids by the nodes' positions.
    explicit IdIndex(const NodeList& nodes);

    // Position of the first occurrence of `id`, or NONE.
    std::uint32_t find(Id id) const {
        if (use_dense_) return id < dense_.size() ? dense_[id] : NONE;
        const auto it = sparse_.find(id);
        return it == sparse_.end() ? NONE : it->second;
    }

    // One past the largest id when the ids were dense enough for a flat
    // table, else 0; callers size flat per-id tables of their own by it.
    Id dense_bound() const { return dense_.size(); }

private:
    template <class IdAt>
    void build(std::size_t count, IdAt id_at);

    // Ids are handed out densely from 1 by one counter shared by nodes and
    // connectors, so a flat table serves most documents; sparse ids fall
    // back to a hash map.
    std::vector<std::uint32_t> dense_;
    std::unordered_map<Id, std::uint32_t> sparse_;
    bool use_dense_ = true;
};

}  // namespace corv
