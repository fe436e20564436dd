/*
 * Maps ids to their first position, through a flat table or a hash map depending on the largest
 * id.
 */
#include "layout/layered_id_index.h"

#include <algorithm>

namespace corv {

IdIndex::IdIndex(const std::vector<Id>& ids) {
    Id largest = 0;
    for (Id id : ids) largest = std::max(largest, id);
    // For 100 ids the limit is 1424, so a largest id of 1423 still gets the table.
    const std::size_t dense_limit = 4 * ids.size() + 1024;
    use_dense_ = largest < dense_limit;
    if (use_dense_) {
        dense_.assign(ids.empty() ? 0 : static_cast<std::size_t>(largest) + 1, NONE);
        // Runs backwards so the first position is written last and stays.
        for (std::size_t i = ids.size(); i-- > 0;) dense_[ids[i]] = static_cast<std::uint32_t>(i);
    } else {
        sparse_.reserve(ids.size());
        for (std::size_t i = 0; i < ids.size(); ++i)
            sparse_.emplace(ids[i], static_cast<std::uint32_t>(i));
    }
}

std::uint32_t IdIndex::find(Id id) const {
    if (use_dense_) return id < dense_.size() ? dense_[id] : NONE;
    const auto it = sparse_.find(id);
    return it == sparse_.end() ? NONE : it->second;
}

}  // namespace corv
