#pragma once
// A map keyed by node id for the tree layouts. Ids are handed out densely
// from 1, so ids below a bound live in a flat table; any other id is hashed.

#include <cstddef>
#include <stdexcept>
#include <unordered_map>
#include <utility>
#include <vector>

#include "model/types.h"

namespace corv {

template <class T>
class TreeIdMap {
public:
    TreeIdMap() = default;
    // Ids below `dense_bound` go to the flat table.
    explicit TreeIdMap(Id dense_bound)
        : values_(static_cast<std::size_t>(dense_bound)), present_(values_.size(), 0) {}

    const T* find(Id id) const {
        if (id < values_.size()) return present_[id] ? &values_[id] : nullptr;
        const auto it = sparse_.find(id);
        return it == sparse_.end() ? nullptr : &it->second;
    }
    T* find(Id id) { return const_cast<T*>(std::as_const(*this).find(id)); }
    bool contains(Id id) const { return find(id) != nullptr; }
    const T& at(Id id) const {
        const T* value = find(id);
        if (!value) throw std::out_of_range("TreeIdMap::at");
        return *value;
    }

    void insert_or_assign(Id id, T value) {
        if (id < values_.size()) {
            count_ += present_[id] ? 0 : 1;
            present_[id] = 1;
            values_[id] = std::move(value);
        } else {
            count_ += sparse_.insert_or_assign(id, std::move(value)).second ? 1 : 0;
        }
    }

    std::size_t size() const { return count_; }

    // Visits every entry as (id, value); the order is unspecified.
    template <class F>
    void for_each(F&& visit) const {
        for (std::size_t id = 0; id < values_.size(); ++id)
            if (present_[id]) visit(static_cast<Id>(id), values_[id]);
        for (const auto& [id, value] : sparse_) visit(id, value);
    }

private:
    std::vector<T> values_;
    std::vector<char> present_;
    std::unordered_map<Id, T> sparse_;
    std::size_t count_ = 0;
};

}  // namespace corv
