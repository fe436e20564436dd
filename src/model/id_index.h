#pragma once
// Lookup from an id to the position of the first element carrying it, built
// once per call or per document change so that connectors resolve their
// ends in constant time. A repeated id keeps its first position.

#include <algorithm>
#include <bit>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include "model/types.h"

namespace corv {

class IdIndex {
public:
    static constexpr std::uint32_t NONE = std::numeric_limits<std::uint32_t>::max();

    IdIndex() = default;
    // Indexes the ids by their position in the list.
    explicit IdIndex(std::span<const Id> ids) {
        build(ids.size(), [&](std::size_t i) { return ids[i]; });
    }
    // Indexes the elements' ids by the elements' positions: any list with
    // size() and [] whose elements have an `id`, such as a document's nodes.
    template <class List>
        requires requires(const List& list) {
            { list[0].id } -> std::convertible_to<Id>;
            { list.size() } -> std::convertible_to<std::size_t>;
        }
    explicit IdIndex(const List& list) {
        build(list.size(), [&](std::size_t i) { return static_cast<Id>(list[i].id); });
    }

    // Position of the first occurrence of `id`, or NONE.
    std::uint32_t find(Id id) const {
        if (use_dense_) return id < dense_.size() ? dense_[id] : NONE;
        for (std::size_t slot = hash(id);; slot = (slot + 1) & mask_) {
            const Entry& e = table_[slot];
            if (e.pos == NONE || e.id == id) return e.pos;
        }
    }

private:
    struct Entry {
        Id id = 0;
        std::uint32_t pos = NONE;
    };

    std::size_t hash(Id id) const {
        return static_cast<std::size_t>((id * 0x9E3779B97F4A7C15ull) >> shift_);
    }

    template <class IdAt>
    void build(std::size_t count, IdAt id_at) {
        Id largest = 0;
        for (std::size_t i = 0; i < count; ++i) largest = std::max(largest, id_at(i));
        use_dense_ = largest <= 4 * static_cast<Id>(count) + 1024;
        if (use_dense_) {
            dense_.assign(count == 0 ? 0 : static_cast<std::size_t>(largest) + 1, NONE);
            for (std::size_t i = 0; i < count; ++i) {
                std::uint32_t& slot = dense_[id_at(i)];
                if (slot == NONE) slot = static_cast<std::uint32_t>(i);
            }
            return;
        }
        // At most half full, so probe runs stay short.
        const std::size_t size = std::bit_ceil(2 * count);
        shift_ = 64 - std::countr_zero(size);
        mask_ = size - 1;
        table_.assign(size, Entry{});
        for (std::size_t i = 0; i < count; ++i) {
            const Id id = id_at(i);
            std::size_t slot = hash(id);
            while (table_[slot].pos != NONE && table_[slot].id != id) slot = (slot + 1) & mask_;
            if (table_[slot].pos == NONE) table_[slot] = {id, static_cast<std::uint32_t>(i)};
        }
    }

    // Ids are handed out densely from 1 by one counter shared by nodes and
    // connectors, so a flat table serves most documents; sparse ids go to an
    // open-addressing hash table.
    std::vector<std::uint32_t> dense_;
    std::vector<Entry> table_;
    int shift_ = 63;
    std::size_t mask_ = 0;
    bool use_dense_ = true;
};

}  // namespace corv
