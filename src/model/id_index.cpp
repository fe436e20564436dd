/*
 * Builds the lookup from id to first position, as a flat array when the largest id is small
 * relative to the count and as a map otherwise.
 */
#include "model/id_index.h"

#include <algorithm>

namespace corv {

template <class IdAt>
void IdIndex::build(std::size_t count, IdAt id_at) {
    Id largest = 0;
    for (std::size_t i = 0; i < count; ++i) largest = std::max(largest, id_at(i));
    // Bounds the array's size by the count: with 10 elements, ids up to 1064 still use it.
    use_dense_ = largest <= 4 * static_cast<Id>(count) + 1024;
    if (use_dense_) {
        dense_.assign(count == 0 ? 0 : static_cast<std::size_t>(largest) + 1, NONE);
        for (std::size_t i = 0; i < count; ++i) {
            std::uint32_t& slot = dense_[id_at(i)];
            if (slot == NONE) slot = static_cast<std::uint32_t>(i);
        }
    } else {
        sparse_.reserve(count);
        for (std::size_t i = 0; i < count; ++i) sparse_.try_emplace(id_at(i), static_cast<std::uint32_t>(i));
    }
}

IdIndex::IdIndex(std::span<const Id> ids) {
    build(ids.size(), [&](std::size_t i) { return ids[i]; });
}

IdIndex::IdIndex(const NodeList& nodes) {
    build(nodes.size(), [&](std::size_t i) { return nodes[i].id; });
}

}  // namespace corv
