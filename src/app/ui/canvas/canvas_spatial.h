#pragma once
// Finds, for a query rectangle, the items whose boxes may reach into it.
// Queries give a superset in ascending item order; callers apply their
// exact test to each. Items can be placed, moved and taken out one by one.
//
// A hashed grid in levels: level l has square cells of the base size
// times 4^l, keyed by their integer coordinates (computed in double), and
// an item lies in the lowest level where it spans at most two cells per
// axis. Only occupied cells cost memory, so an element far away from the
// rest costs one more cell rather than stretching a grid over the whole
// drawing. Boxes that are not finite, or too large for every level, sit in
// a list that every query returns.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "model/geom.h"

namespace corv {

class SpatialGrid {
public:
    SpatialGrid() = default;
    // One box per item, every item present.
    explicit SpatialGrid(const std::vector<Rect>& boxes);
    // One entry per item; items without a box are absent until placed.
    explicit SpatialGrid(const std::vector<std::optional<Rect>>& boxes);

    // Places item `item` at `box` (any previous place dropped); items past
    // the end are added, absent, up to it.
    void place(std::uint32_t item, const Rect& box);
    // Takes the item out: no query returns it until it is placed again.
    void remove(std::uint32_t item);
    // Items from `count` on are dropped; new ones are absent.
    void resize(std::size_t count);
    // Renumbers the items: item i becomes to[i], or is taken out when that
    // is NONE; `to` keeps the items' order. Afterwards there are `count`
    // items, those no old one became absent.
    void renumber(const std::vector<std::uint32_t>& to, std::size_t count);
    static constexpr std::uint32_t NONE = 0xffffffffu;

    std::size_t size() const { return slots_.size(); }
    // The box the item was placed at; none while it is absent.
    std::optional<Rect> box(std::uint32_t item) const;

    // Ascending indices of the items whose boxes may touch `r`, or none when
    // the query covers so much that walking every item is cheaper (or `r`
    // is not finite).
    std::optional<std::vector<std::uint32_t>> query(const Rect& r) const;

private:
    static constexpr int LEVELS = 24;
    static constexpr std::int8_t ABSENT = -1, ALWAYS = -2;

    struct Slot {
        Rect box;
        std::int8_t level = ABSENT;
    };
    struct Entry {
        std::uint32_t item, next;
    };
    struct CellRange {
        std::int32_t c0, c1, r0, r1;
    };
    // Open addressing from a cell's packed coordinates to the head of its
    // entry list. Emptied cells stay, with no entries.
    struct CellTable {
        std::vector<std::uint64_t> keys;
        std::vector<std::uint32_t> heads;  // NONE: slot unused
        std::size_t cells = 0;
        std::size_t items = 0;  // items placed in this level

        std::uint32_t* find(std::uint64_t key);
        const std::uint32_t* find(std::uint64_t key) const;
        std::uint32_t& find_or_add(std::uint64_t key);
        void grow(std::size_t at_least = 0);
    };

    void choose_cell(const std::vector<Rect>& finite_boxes);
    CellRange range(const Rect& b, int level) const;
    int level_for(const Rect& b, CellRange& out) const;
    void add_entry(CellTable& t, std::uint64_t key, std::uint32_t item);
    void remove_entry(CellTable& t, std::uint64_t key, std::uint32_t item);
    template <class F>
    void each_cell(const CellRange& r, F&& f) const;

    std::vector<Slot> slots_;
    double cell_ = 0.0;  // base cell size; 0 until the first box
    std::array<double, LEVELS> inverse_{};  // 1 / cell size of each level
    std::array<CellTable, LEVELS> levels_;
    std::vector<Entry> entries_;
    std::uint32_t free_ = NONE;
    std::vector<std::uint32_t> always_;  // ascending
    std::size_t present_ = 0;
    // Holds every finite box ever placed (it never shrinks).
    std::optional<Rect> extent_;
};

}  // namespace corv
