#pragma once
// A uniform grid over document space that finds, for a query rectangle,
// the items whose boxes may reach into it. Queries give a superset in
// ascending item order; callers apply their exact test to each.

#include <cstdint>
#include <optional>
#include <vector>

#include "model/geom.h"

namespace corv {

class SpatialGrid {
public:
    SpatialGrid() = default;
    // One box per item; boxes that are not finite go to a list every
    // query returns.
    explicit SpatialGrid(const std::vector<Rect>& boxes);

    // Ascending indices of the items whose boxes touch `r`, or none when the
    // query covers so much of the grid that walking every item is cheaper.
    std::optional<std::vector<std::uint32_t>> query(const Rect& r) const;

private:
    double cell_of(float v, float origin) const;

    Vec2 origin_;
    double cell_ = 1.0;  // finite boxes can lie more than the float range apart
    int cols_ = 0, rows_ = 0;
    std::vector<std::uint32_t> starts_;  // cols × rows + 1 offsets into items_
    std::vector<std::uint32_t> items_;
    std::vector<std::uint32_t> always_;  // not finite, or spanning many cells
    std::size_t count_ = 0;
};

}  // namespace corv
