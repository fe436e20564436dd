#pragma once
// Lookup from a node id to the position of the first node carrying it, built
// once per layout call so that edges resolve their ends in constant time.

#include <cstdint>
#include <limits>
#include <optional>
#include <unordered_map>
#include <vector>

#include "model/types.h"

namespace corv {

class IdIndex {
public:
    static constexpr std::uint32_t NONE = std::numeric_limits<std::uint32_t>::max();

    // Indexes `ids` by position; a repeated id keeps its first position.
    explicit IdIndex(const std::vector<Id>& ids);

    // Position of the first occurrence of `id`, or NONE.
    std::uint32_t find(Id id) const;

private:
    // Ids are usually handed out densely from 1, so a flat table serves most
    // documents; sparse ids fall back to a hash map.
    std::vector<std::uint32_t> dense_;
    std::unordered_map<Id, std::uint32_t> sparse_;
    bool use_dense_ = true;
};

}  // namespace corv
