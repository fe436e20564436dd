/*
 * Sorts boxes into the cells of a uniform grid and collects the entries of the cells a query
 * covers. The constructor derives the cell size from the extent and number of boxes, then counts
 * entries per cell and fills one flat array in a second pass. Boxes that do not suit the grid go
 * to always_, which query adds to each list it returns.
 */
#include "app/ui/canvas_spatial.h"

#include <algorithm>
#include <cmath>

namespace corv {

namespace {

// Keeps the grid within 1025 × 1025 cells, however long and thin the extent is.
constexpr int MAX_CELLS_PER_SIDE = 1024;
// An item over more cells goes to always_, so a few huge boxes cannot swell items_.
constexpr long long MAX_CELLS_PER_ITEM = 64;

bool finite(const Rect& r) {
    return std::isfinite(r.min.x) && std::isfinite(r.min.y) && std::isfinite(r.max.x) && std::isfinite(r.max.y);
}

Rect normalised(const Rect& r) {
    return {{std::min(r.min.x, r.max.x), std::min(r.min.y, r.max.y)},
            {std::max(r.min.x, r.max.x), std::max(r.min.y, r.max.y)}};
}

}  // namespace

// The same arithmetic for inserting and querying, so a box and a query
// that touch always meet in a cell.
double SpatialGrid::cell_of(float v, float origin) const {
    return std::floor((static_cast<double>(v) - origin) / cell_);
}

SpatialGrid::SpatialGrid(const std::vector<Rect>& boxes) : count_(boxes.size()) {
    bool any = false;
    Rect all{};
    for (const Rect& raw : boxes) {
        if (!finite(raw)) continue;
        const Rect b = normalised(raw);
        if (!any) all = b;
        all.min = {std::min(all.min.x, b.min.x), std::min(all.min.y, b.min.y)};
        all.max = {std::max(all.max.x, b.max.x), std::max(all.max.y, b.max.y)};
        any = true;
    }
    // Without a finite box there is no extent to divide; cols_ stays 0, which query takes as the
    // sign to return always_ alone.
    if (!any) {
        for (std::uint32_t i = 0; i < boxes.size(); ++i) always_.push_back(i);
        return;
    }
    // The minimum of 1 keeps the area above 0 for a single point or boxes on one line.
    const double w = std::max(static_cast<double>(all.max.x) - all.min.x, 1.0);
    const double h = std::max(static_cast<double>(all.max.y) - all.min.y, 1.0);
    // Aims at about one cell per four boxes: 100 boxes over 1000 × 400 give sqrt(400000 / 25),
    // about 126.5, and so 8 columns and 4 rows.
    double cell = std::sqrt(w * h / static_cast<double>(std::max<std::size_t>(boxes.size() / 4, 1)));
    cell = std::max({cell, w / MAX_CELLS_PER_SIDE, h / MAX_CELLS_PER_SIDE, 1e-3});
    cell_ = cell;
    origin_ = all.min;
    cols_ = std::clamp(static_cast<int>(w / cell) + 1, 1, MAX_CELLS_PER_SIDE + 1);
    rows_ = std::clamp(static_cast<int>(h / cell) + 1, 1, MAX_CELLS_PER_SIDE + 1);

    const auto span = [&](const Rect& b, int& c0, int& c1, int& r0, int& r1) {
        // Clamped before the cast, since converting a double beyond the range of int is undefined.
        c0 = static_cast<int>(std::clamp(cell_of(b.min.x, origin_.x), 0.0, cols_ - 1.0));
        c1 = static_cast<int>(std::clamp(cell_of(b.max.x, origin_.x), 0.0, cols_ - 1.0));
        r0 = static_cast<int>(std::clamp(cell_of(b.min.y, origin_.y), 0.0, rows_ - 1.0));
        r1 = static_cast<int>(std::clamp(cell_of(b.max.y, origin_.y), 0.0, rows_ - 1.0));
    };
    std::vector<std::uint32_t> counts(static_cast<std::size_t>(cols_) * rows_ + 1, 0);
    std::vector<bool> gridded(boxes.size(), false);
    for (std::uint32_t i = 0; i < boxes.size(); ++i) {
        if (!finite(boxes[i])) continue;
        int c0, c1, r0, r1;
        span(normalised(boxes[i]), c0, c1, r0, r1);
        if (static_cast<long long>(c1 - c0 + 1) * (r1 - r0 + 1) > MAX_CELLS_PER_ITEM) continue;
        gridded[i] = true;
        // Counting one slot further on lets the running sums become cell starts: cells with 2, 0
        // and 1 items give 0, 2, 0, 1 and then 0, 2, 2, 3.
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c) ++counts[static_cast<std::size_t>(r) * cols_ + c + 1];
    }
    for (std::size_t k = 1; k < counts.size(); ++k) counts[k] += counts[k - 1];
    // starts_ keeps the offsets, while counts serves as the write positions of the second pass and
    // moves on with each item.
    starts_ = counts;
    items_.resize(counts.back());
    for (std::uint32_t i = 0; i < boxes.size(); ++i) {
        if (!gridded[i]) {
            always_.push_back(i);
            continue;
        }
        int c0, c1, r0, r1;
        span(normalised(boxes[i]), c0, c1, r0, r1);
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c) items_[counts[static_cast<std::size_t>(r) * cols_ + c]++] = i;
    }
}

std::optional<std::vector<std::uint32_t>> SpatialGrid::query(const Rect& raw) const {
    if (!finite(raw)) return std::nullopt;
    if (cols_ == 0) return always_;
    const Rect r = normalised(raw);
    const double fc0 = cell_of(r.min.x, origin_.x), fc1 = cell_of(r.max.x, origin_.x);
    const double fr0 = cell_of(r.min.y, origin_.y), fr1 = cell_of(r.max.y, origin_.y);
    // Checked before clamping, which would pull a query outside the grid onto its border cells.
    if (fc1 < 0 || fr1 < 0 || fc0 >= cols_ || fr0 >= rows_) return always_;
    const int c0 = static_cast<int>(std::max(fc0, 0.0)), c1 = static_cast<int>(std::min<double>(fc1, cols_ - 1));
    const int r0 = static_cast<int>(std::max(fr0, 0.0)), r1 = static_cast<int>(std::min<double>(fr1, rows_ - 1));
    std::size_t total = always_.size();
    for (int row = r0; row <= r1; ++row) {
        const std::size_t a = static_cast<std::size_t>(row) * cols_;
        // An item in several covered cells counts once for each, so total is an upper bound. With
        // 40 items, more than 10 entries end the search.
        total += starts_[a + c1 + 1] - starts_[a + c0];
        if (total > count_ / 4) return std::nullopt;
    }
    std::vector<std::uint32_t> out;
    out.reserve(total);
    out.insert(out.end(), always_.begin(), always_.end());
    for (int row = r0; row <= r1; ++row) {
        const std::size_t a = static_cast<std::size_t>(row) * cols_;
        out.insert(out.end(), items_.begin() + starts_[a + c0], items_.begin() + starts_[a + c1 + 1]);
    }
    std::sort(out.begin(), out.end());
    // An item spanning several cells was added from each; sorting has put the copies side by side.
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

}  // namespace corv
