/*
 * Keeps boxes filed in hash tables of grid cells, so that a rectangle can be matched against the
 * few items near it. Placing an item records its box and level in a slot and links one pooled
 * entry into the list of each cell it spans; taking it out recomputes the same cells from that
 * slot. This works only because the base cell size, once chosen from the first finite boxes, stays
 * fixed. A query collects the lists of the cells it covers, level by level, and gives up as soon
 * as walking all items would be cheaper. Renumbering rewrites slots and entries and leaves the
 * cells alone.
 */
#include "app/ui/canvas/canvas_spatial.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace corv {

namespace {

// A used cell without entries.
constexpr std::uint32_t NO_ENTRY = 0xfffffffeu;
// Cell coordinates are clamped to this, so cells beyond it (more than
// 2^30 cells out) merge; a query there still finds every item.
constexpr double COORD_LIMIT = 1 << 30;

bool finite(const Rect& r) {
    return std::isfinite(r.min.x) && std::isfinite(r.min.y) && std::isfinite(r.max.x) && std::isfinite(r.max.y);
}

Rect normalised(const Rect& r) {
    return {{std::min(r.min.x, r.max.x), std::min(r.min.y, r.max.y)},
            {std::max(r.min.x, r.max.x), std::max(r.min.y, r.max.y)}};
}

// The same arithmetic for placing and querying, monotonic in v, so a box
// and a query that touch always meet in a cell.
std::int32_t coord(float v, double inverse) {
    // floor rather than truncation keeps cells equally wide around zero: with cells of 30, -1
    // falls in cell -1 and 1 in cell 0. The clamp comes before the cast because converting a
    // double outside the int32 range is undefined.
    const double q = std::floor(static_cast<double>(v) * inverse);
    return static_cast<std::int32_t>(std::clamp(q, -COORD_LIMIT, COORD_LIMIT));
}

std::uint64_t key_of(std::int32_t c, std::int32_t r) {
    // Each coordinate passes through uint32 first, or a negative row would sign-extend over the
    // column half: (0, -1) must give 0x00000000ffffffff.
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(c)) << 32) | static_cast<std::uint32_t>(r);
}

// The tables take the low bits as the start slot, and those bits of a raw key hold only the row.
// The shifts and the multiplication bring the column into them, so the cells of one row do not all
// start at the same slot.
std::size_t hash(std::uint64_t k) {
    k ^= k >> 29;
    k *= 0x9e3779b97f4a7c15ull;
    k ^= k >> 32;
    return static_cast<std::size_t>(k);
}

}  // namespace

std::uint32_t* SpatialGrid::CellTable::find(std::uint64_t key) {
    return const_cast<std::uint32_t*>(static_cast<const CellTable&>(*this).find(key));
}

const std::uint32_t* SpatialGrid::CellTable::find(std::uint64_t key) const {
    if (keys.empty()) return nullptr;
    // Table sizes are 64 doubled any number of times, so size - 1 masks a hash to a slot.
    const std::size_t mask = keys.size() - 1;
    for (std::size_t i = hash(key) & mask;; i = (i + 1) & mask) {
        // An unused slot ends the probe, which is why an emptied cell holds NO_ENTRY and not NONE.
        // The loop terminates because at least half the slots are unused.
        if (heads[i] == NONE) return nullptr;
        if (keys[i] == key) return &heads[i];
    }
}

std::uint32_t& SpatialGrid::CellTable::find_or_add(std::uint64_t key) {
    // Keeps the table at most half full: 64 slots take 32 cells, and the next call grows it.
    // Growing moves the heads, so a reference returned earlier is no longer valid after another
    // call.
    if ((cells + 1) * 2 > keys.size()) grow();
    const std::size_t mask = keys.size() - 1;
    for (std::size_t i = hash(key) & mask;; i = (i + 1) & mask) {
        if (heads[i] == NONE) {
            keys[i] = key;
            heads[i] = NO_ENTRY;
            ++cells;
            return heads[i];
        }
        if (keys[i] == key) return heads[i];
    }
}

void SpatialGrid::CellTable::grow(std::size_t at_least) {
    std::vector<std::uint64_t> old_keys = std::move(keys);
    std::vector<std::uint32_t> old_heads = std::move(heads);
    std::size_t size = std::max<std::size_t>(old_keys.size() * 2, 64);
    while (size < at_least) size *= 2;
    // 0 is also the key of cell (0, 0); whether a slot is used shows only in heads.
    keys.assign(size, 0);
    heads.assign(size, NONE);
    const std::size_t mask = size - 1;
    for (std::size_t j = 0; j < old_keys.size(); ++j) {
        // Emptied cells are dropped on the way.
        if (old_heads[j] == NONE || old_heads[j] == NO_ENTRY) continue;
        std::size_t i = hash(old_keys[j]) & mask;
        while (heads[i] != NONE) i = (i + 1) & mask;
        keys[i] = old_keys[j];
        heads[i] = old_heads[j];
    }
    cells = 0;
    for (std::uint32_t h : heads) cells += h != NONE;
}

SpatialGrid::SpatialGrid(const std::vector<Rect>& boxes) {
    std::vector<Rect> finite_boxes;
    for (const Rect& b : boxes)
        if (finite(b)) finite_boxes.push_back(normalised(b));
    choose_cell(finite_boxes);
    levels_[0].grow(finite_boxes.size() / 2);
    slots_.reserve(boxes.size());
    entries_.reserve(finite_boxes.size() * 2);
    for (std::uint32_t i = 0; i < boxes.size(); ++i) place(i, boxes[i]);
}

SpatialGrid::SpatialGrid(const std::vector<std::optional<Rect>>& boxes) {
    std::vector<Rect> finite_boxes;
    for (const auto& b : boxes)
        if (b && finite(*b)) finite_boxes.push_back(normalised(*b));
    choose_cell(finite_boxes);
    levels_[0].grow(finite_boxes.size() / 2);
    // Sized up front, unlike in the other constructor, so that trailing items without a box still
    // exist as absent ones.
    slots_.resize(boxes.size());
    entries_.reserve(finite_boxes.size() * 2);
    for (std::uint32_t i = 0; i < boxes.size(); ++i)
        if (boxes[i]) place(i, *boxes[i]);
}

// Three times the typical extent, so that most items lie in the lowest level,
// in one to four cells.
void SpatialGrid::choose_cell(const std::vector<Rect>& finite_boxes) {
    // cell_ stays 0, and the first finite box placed later sets the size.
    if (finite_boxes.empty()) return;
    std::vector<double> extents;
    // Large inputs are sampled: 5000 boxes give a step of 4 and 1250 extents.
    const std::size_t step = std::max<std::size_t>(finite_boxes.size() / 1024, 1);
    for (std::size_t i = 0; i < finite_boxes.size(); i += step) {
        const Rect& b = finite_boxes[i];
        extents.push_back(std::max(static_cast<double>(b.max.x) - b.min.x, static_cast<double>(b.max.y) - b.min.y));
    }
    std::nth_element(extents.begin(), extents.begin() + static_cast<std::ptrdiff_t>(extents.size() / 2),
                     extents.end());
    const double typical = extents[extents.size() / 2];
    // A median extent of 10 gives cells of 30, then 120 and 480 on the next levels. If the median
    // is 0, as when most boxes are points, the size falls back to 1 to keep the inverse finite.
    cell_ = typical > 0.0 && typical < 1e30 ? 3.0 * typical : 1.0;
    for (int l = 0; l < LEVELS; ++l) inverse_[static_cast<std::size_t>(l)] = 1.0 / (cell_ * std::ldexp(1.0, 2 * l));
}

SpatialGrid::CellRange SpatialGrid::range(const Rect& b, int level) const {
    const double inv = inverse_[static_cast<std::size_t>(level)];
    return {coord(b.min.x, inv), coord(b.max.x, inv), coord(b.min.y, inv), coord(b.max.y, inv)};
}

// With a base cell of 30, a box from x = 10 to 80 spans cells 0 to 2 on level 0, one too many, and
// lands on level 1 in cell 0. The differences are taken in 64 bits because clamped coordinates can
// lie 2^31 apart.
int SpatialGrid::level_for(const Rect& b, CellRange& out) const {
    for (int l = 0; l < LEVELS; ++l) {
        out = range(b, l);
        if (static_cast<std::int64_t>(out.c1) - out.c0 <= 1 && static_cast<std::int64_t>(out.r1) - out.r0 <= 1)
            return l;
    }
    return ALWAYS;
}

template <class F>
void SpatialGrid::each_cell(const CellRange& r, F&& f) const {
    for (std::int64_t c = r.c0; c <= r.c1; ++c)
        for (std::int64_t row = r.r0; row <= r.r1; ++row)
            f(key_of(static_cast<std::int32_t>(c), static_cast<std::int32_t>(row)));
}

void SpatialGrid::add_entry(CellTable& t, std::uint64_t key, std::uint32_t item) {
    // The reference points into the table's heads, so it survives the push_back on entries_ below.
    std::uint32_t& head = t.find_or_add(key);
    std::uint32_t e;
    if (free_ != NONE) {
        e = free_;
        free_ = entries_[e].next;
    } else {
        e = static_cast<std::uint32_t>(entries_.size());
        entries_.push_back({});
    }
    // Lists end in NONE; NO_ENTRY may stand only in a head, so it is translated when the first
    // entry goes in.
    entries_[e] = {item, head == NO_ENTRY ? NONE : head};
    head = e;
}

void SpatialGrid::remove_entry(CellTable& t, std::uint64_t key, std::uint32_t item) {
    std::uint32_t* link = t.find(key);
    if (!link) return;
    if (*link == NO_ENTRY) return;
    // link points at whichever index leads to the current entry, the head or a previous entry's
    // next, so unlinking is the same write in both cases.
    std::uint32_t* head = link;
    while (*link != NONE && entries_[*link].item != item) link = &entries_[*link].next;
    if (*link == NONE) return;
    const std::uint32_t e = *link;
    *link = entries_[e].next;
    // Leaving NONE here would cut the probe chain and hide cells stored behind this slot.
    if (*head == NONE) *head = NO_ENTRY;
    entries_[e].next = free_;
    free_ = e;
}

void SpatialGrid::place(std::uint32_t item, const Rect& raw) {
    if (item >= slots_.size()) slots_.resize(static_cast<std::size_t>(item) + 1);
    // Must run before the slot is overwritten, since the old box and level tell which cells hold
    // the item's entries.
    remove(item);
    Slot& slot = slots_[item];
    // Stored as given, since box() hands it back; the corners are put in order again wherever
    // cells are computed.
    slot.box = raw;
    ++present_;
    if (!finite(raw)) {
        slot.level = ALWAYS;
        always_.insert(std::lower_bound(always_.begin(), always_.end(), item), item);
        return;
    }
    const Rect b = normalised(raw);
    if (cell_ == 0.0) choose_cell({b});
    if (!extent_) extent_ = b;
    extent_->min = {std::min(extent_->min.x, b.min.x), std::min(extent_->min.y, b.min.y)};
    extent_->max = {std::max(extent_->max.x, b.max.x), std::max(extent_->max.y, b.max.y)};
    CellRange r;
    const int level = level_for(b, r);
    slot.level = static_cast<std::int8_t>(level);
    if (level == ALWAYS) {
        always_.insert(std::lower_bound(always_.begin(), always_.end(), item), item);
        return;
    }
    CellTable& t = levels_[static_cast<std::size_t>(level)];
    // Counts the item once, though it may have up to four entries; query skips levels where this
    // is 0.
    ++t.items;
    each_cell(r, [&](std::uint64_t key) { add_entry(t, key, item); });
}

void SpatialGrid::remove(std::uint32_t item) {
    if (item >= slots_.size()) return;
    Slot& slot = slots_[item];
    if (slot.level == ABSENT) return;
    --present_;
    if (slot.level == ALWAYS) {
        always_.erase(std::lower_bound(always_.begin(), always_.end(), item));
    } else {
        CellTable& t = levels_[static_cast<std::size_t>(slot.level)];
        --t.items;
        each_cell(range(normalised(slot.box), slot.level), [&](std::uint64_t key) { remove_entry(t, key, item); });
    }
    slot.level = ABSENT;
}

void SpatialGrid::resize(std::size_t count) {
    // Items are taken out while their slots still exist, or their entries would stay behind in the
    // cells.
    for (std::size_t i = count; i < slots_.size(); ++i) remove(static_cast<std::uint32_t>(i));
    slots_.resize(count);
}

// Example: to = {0, NONE, 1, 3} with count 5. Item 0 stays and item 1 is taken out; old items 2
// and 3 close up to slots 1 and 2, then spread to 1 and 3, leaving 2 and 4 absent. The cells need
// no change, because no box moves.
void SpatialGrid::renumber(const std::vector<std::uint32_t>& to, std::size_t count) {
    const std::size_t old = slots_.size();
    const auto kept = [&](std::size_t i) { return i < to.size() && to[i] != NONE; };
    std::size_t first = 0;  // items before it keep their number
    while (first < old && first < count && kept(first) && to[first] == first) ++first;
    std::size_t removed = 0;
    for (std::size_t i = first; i < old; ++i)
        if (!kept(i)) {
            remove(static_cast<std::uint32_t>(i));
            ++removed;
        }
    // In place: the kept slots close up in order, then spread out from the
    // back to their new numbers (never below their rank), leaving the new
    // ones absent. Either step is skipped when nothing is removed or added.
    slots_.resize(std::max(old, count));
    std::size_t rank = first;
    if (removed > 0) {
        for (std::size_t i = first; i < old; ++i)
            if (kept(i)) slots_[rank++] = slots_[i];
    } else {
        rank = old;
    }
    if (count > old - removed) {
        std::size_t next = slots_.size();
        // Going from the back, each write hits a slot whose content has already moved on or
        // belongs to no kept item.
        for (std::size_t i = old; i-- > first;) {
            if (!kept(i)) continue;
            const std::size_t at = to[i];
            for (std::size_t x = at + 1; x < next; ++x) slots_[x] = Slot{};
            slots_[at] = slots_[--rank];
            next = at;
        }
        for (std::size_t x = first; x < next; ++x) slots_[x] = Slot{};
    }
    slots_.resize(count);
    if (first == old && old == count) return;
    // Entries on the free list may name a removed item; they are never read.
    for (Entry& e : entries_)
        if (e.item >= first && kept(e.item)) e.item = to[e.item];
    // Items taken out above have already left this list, and since `to` keeps the order, it stays
    // ascending.
    for (std::uint32_t& item : always_) item = to[item];
}

std::optional<Rect> SpatialGrid::box(std::uint32_t item) const {
    if (item >= slots_.size() || slots_[item].level == ABSENT) return std::nullopt;
    return slots_[item].box;
}

std::optional<std::vector<std::uint32_t>> SpatialGrid::query(const Rect& raw) const {
    if (!finite(raw)) return std::nullopt;
    const Rect q = normalised(raw);
    // Past this many entries walking every item costs less.
    const std::size_t limit = present_ / 4;
    if (always_.size() > limit) return std::nullopt;
    // A query over everything, as a fitted view makes.
    if (extent_ && present_ > 64 && q.min.x <= extent_->min.x && q.min.y <= extent_->min.y &&
        q.max.x >= extent_->max.x && q.max.y >= extent_->max.y)
        return std::nullopt;
    std::vector<std::uint32_t> out = always_;
    const auto collect = [&](std::uint32_t head) {
        // Entries are counted before duplicates are dropped, so an item met in four cells counts
        // four times towards the limit.
        for (std::uint32_t e = head; e != NONE && e != NO_ENTRY; e = entries_[e].next) out.push_back(entries_[e].item);
        return out.size() <= limit;
    };
    for (int l = 0; l < LEVELS; ++l) {
        const CellTable& t = levels_[static_cast<std::size_t>(l)];
        if (t.items == 0) continue;
        const CellRange r = range(q, l);
        const double cells = (static_cast<double>(r.c1) - r.c0 + 1) * (static_cast<double>(r.r1) - r.r0 + 1);
        // Walks whichever is fewer: a query over 50 by 40 cells of a level with 300 cells in its
        // table scans the table instead of making 2000 lookups.
        if (cells <= static_cast<double>(t.cells)) {
            bool within = true;
            each_cell(r, [&](std::uint64_t key) {
                // each_cell cannot be stopped early, so once the limit is passed the remaining
                // cells are skipped here.
                if (!within) return;
                if (const std::uint32_t* head = t.find(key)) within = collect(*head);
            });
            if (!within) return std::nullopt;
        } else {
            // Fewer cells are used than the query covers: look at each.
            for (std::size_t i = 0; i < t.keys.size(); ++i) {
                if (t.heads[i] == NONE || t.heads[i] == NO_ENTRY) continue;
                // Undoes key_of; the cast back to int32 restores negative coordinates.
                const auto c = static_cast<std::int32_t>(static_cast<std::uint32_t>(t.keys[i] >> 32));
                const auto row = static_cast<std::int32_t>(static_cast<std::uint32_t>(t.keys[i]));
                if (c < r.c0 || c > r.c1 || row < r.r0 || row > r.r1) continue;
                if (!collect(t.heads[i])) return std::nullopt;
            }
        }
    }
    // An item comes up once for each of its cells that the query covers; sorting brings the
    // repeats together and gives the ascending order callers rely on.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

}  // namespace corv
