/*
 * Picks out the text elements that no later element may paint over, so that they can be drawn
 * apart from the rest. Each unit gets a box it is sure to stay within, or none when that cannot be
 * told. A backward pass then compares each laid-out text with the boxes of everything after it,
 * using a grid to avoid testing all pairs. Doubt counts against a text: it stays among the
 * ordinary units.
 */
#include "export/loose_texts.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <memory>
#include <unordered_map>

namespace corv {

namespace {

// Strict comparisons: boxes that only share an edge do not overlap.
bool overlap(const UnitBox& a, const UnitBox& b) {
    return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

// A filter paints beyond the element's own box, how far only it knows.
bool has_filter(std::string_view unit) {
    // Only the opening tag is searched, so a filter on a nested element is not seen here.
    return unit.substr(0, unit.find('>')).find(" filter=\"") != std::string_view::npos;
}

UnitBox grown(const UnitBox& b, double by) { return {b.x0 - by, b.y0 - by, b.x1 + by, b.y1 + by}; }

// Boxes on a grid of square cells, for the question whether any box reaches
// a given one. Boxes over many cells go to a list that every question reads.
class BoxGrid {
public:
    void add(const UnitBox& b) {
        const std::size_t index = boxes_.size();
        boxes_.push_back(b);
        const auto span = cells(b);
        if (!span) {
            wide_.push_back(index);
            return;
        }
        for (std::int64_t y = span->y0; y <= span->y1; ++y)
            for (std::int64_t x = span->x0; x <= span->x1; ++x) grid_[key(x, y)].push_back(index);
    }

    // The wide list comes first, because its boxes are in no cell. A box can sit in several of the
    // cells visited and be tested twice, which does not change the answer.
    bool reaches(const UnitBox& b) const {
        for (std::size_t i : wide_)
            if (overlap(boxes_[i], b)) return true;
        const auto span = cells(b);
        // A question without a cell range, such as a text row of infinite width, is compared with
        // all boxes.
        if (!span) {
            for (const UnitBox& other : boxes_)
                if (overlap(other, b)) return true;
            return false;
        }
        for (std::int64_t y = span->y0; y <= span->y1; ++y) {
            for (std::int64_t x = span->x0; x <= span->x1; ++x) {
                const auto it = grid_.find(key(x, y));
                if (it == grid_.end()) continue;
                for (std::size_t i : it->second)
                    if (overlap(boxes_[i], b)) return true;
            }
        }
        return false;
    }

private:
    static constexpr double CELL = 128.0;
    static constexpr std::int64_t MAX_CELLS = 256;
    struct Span {
        std::int64_t x0, y0, x1, y1;
    };
    static std::optional<Span> cells(const UnitBox& b) {
        constexpr double LIMIT = 1e9;
        // Written as a negated conjunction so that NaN fails it too. It also keeps infinities away
        // from the integer casts below.
        if (!(b.x0 > -LIMIT && b.y0 > -LIMIT && b.x1 < LIMIT && b.y1 < LIMIT)) return std::nullopt;
        // floor, not truncation, so that negative positions get cells of their own: -10 lies in
        // cell -1, and x from 100 to 300 covers cells 0 to 2.
        const Span s{static_cast<std::int64_t>(std::floor(b.x0 / CELL)), static_cast<std::int64_t>(std::floor(b.y0 / CELL)),
                     static_cast<std::int64_t>(std::floor(b.x1 / CELL)), static_cast<std::int64_t>(std::floor(b.y1 / CELL))};
        if ((s.x1 - s.x0 + 1) * (s.y1 - s.y0 + 1) > MAX_CELLS) return std::nullopt;
        return s;
    }
    static std::uint64_t key(std::int64_t x, std::int64_t y) {
        // The limit in cells() keeps indices within 7812500 of zero, so each fits 32 bits and no
        // two cells share a key.
        return (static_cast<std::uint64_t>(x) << 32) ^ static_cast<std::uint32_t>(y);
    }

    std::vector<UnitBox> boxes_;
    std::vector<std::size_t> wide_;
    std::unordered_map<std::uint64_t, std::vector<std::size_t>> grid_;
};

}  // namespace

std::vector<bool> loose_units(std::span<const std::optional<UnitBox>> reach, std::span<const bool> candidate) {
    std::vector<bool> loose(reach.size(), false);
    BoxGrid later;
    // From the last unit back: once a unit of unknown reach is met, it may
    // cover everything before it.
    for (std::size_t i = reach.size(); i-- > 0;) {
        // This unit and all before it stay not loose.
        if (!reach[i]) break;
        // Asked before the unit's own box is added, or it would find itself.
        if (candidate[i] && !later.reaches(*reach[i])) loose[i] = true;
        later.add(*reach[i]);
    }
    return loose;
}

std::optional<UnitBox> unit_reach(std::string_view unit, const std::optional<UnitBox>& drawn, double room) {
    constexpr double ANY = std::numeric_limits<double>::infinity();
    // Both boxes of a pair grow, so units count as apart only from twice the room: with room 2, a
    // gap of 3 still overlaps and a gap of 4 does not.
    if (drawn) return grown(*drawn, room);
    if (unit.substr(0, 6) == "<text ") {
        // Only the height is known without a layout, so the text is taken to span the full width.
        if (const std::optional<UnitRows> rows = unit_rows(unit)) return UnitBox{-ANY, rows->top - room, ANY, rows->bottom + room};
        return std::nullopt;
    }
    if (const std::optional<UnitBox> b = unit_box(unit); b && !has_filter(unit)) return grown(*b, room);
    return std::nullopt;
}

LooseTexts take_loose_texts(const std::vector<std::string_view>& units, double room) {
    std::vector<std::optional<DirectText>> texts(units.size());
    std::vector<std::optional<UnitBox>> reach(units.size());
    // A plain array, because std::vector<bool> packs its bits and cannot be viewed as a span of
    // bool.
    std::unique_ptr<bool[]> candidate(new bool[units.size()]());
    for (std::size_t i = 0; i < units.size(); ++i) {
        if (units[i].substr(0, 6) == "<text ") {
            if (const std::optional<SvgTextBlock> block = read_svg_text_block(units[i])) texts[i] = lay_out_direct_text(*block);
        }
        candidate[i] = texts[i].has_value();
        reach[i] = unit_reach(units[i], texts[i] ? std::optional<UnitBox>(texts[i]->box) : std::nullopt, room);
    }
    const std::vector<bool> loose = loose_units(reach, std::span<const bool>(candidate.get(), units.size()));
    LooseTexts out;
    for (std::size_t i = 0; i < units.size(); ++i) {
        // A loose unit was a candidate, so texts[i] holds a value here. Both lists keep the
        // document's order.
        if (loose[i]) out.texts.push_back(std::move(*texts[i]));
        else out.units.push_back(units[i]);
    }
    return out;
}

}  // namespace corv
