/*
 * Sorts a drawing's units into those cairo draws directly and those left to the SVG renderer, then
 * groups them into steps in paint order. Units are first read in chunks, each filling its own
 * slots in arrays that share one index. The later passes run on the calling thread: pick the loose
 * texts, hand short direct runs back to the renderer, build the steps. Drawing then takes one
 * step's items at a time.
 */
#include "export/render_plan.h"

#include <algorithm>
#include <memory>

#include "export/export_thread.h"
#include "export/loose_texts.h"

namespace corv {

namespace {

// Fewer elements than this drawn straight between two of the renderer's do
// not pay for splitting the renderer's work in two.
constexpr std::size_t MIN_DIRECT_RUN = 16;
// Units read per part when the plan is made on the render threads.
constexpr std::size_t READ_CHUNK = 512;

std::optional<DirectItem> direct_item(std::string_view unit) {
    if (unit.substr(0, 6) == "<path ") {
        if (std::optional<DirectPath> p = read_direct_path(unit)) {
            // Copied before the move: the braces below are evaluated left to right, so the path is
            // already moved from when the box is read.
            const UnitBox box = p->box;
            return DirectItem{std::move(*p), box};
        }
    } else if (unit.substr(0, 6) == "<text ") {
        if (const std::optional<SvgTextBlock> block = read_svg_text_block(unit)) {
            if (std::optional<DirectText> t = lay_out_direct_text(*block)) {
                const UnitBox box = t->box;
                return DirectItem{std::move(*t), box};
            }
        }
    }
    return std::nullopt;
}

// A text the renderer's fonts cannot draw.
bool must_stay_direct(const DirectItem& item) {
    const auto* text = std::get_if<DirectText>(&item.shape);
    return text && text->renderer_lacks_glyphs;
}

}  // namespace

RenderPlan plan_render(const std::vector<std::string_view>& units, double room) {
    const std::size_t n = units.size();
    std::vector<std::optional<DirectItem>> direct(n);
    std::vector<std::optional<UnitBox>> reach(n);
    // Plain bools, since chunks may write neighbouring entries at the same time; a vector<bool>
    // packs them into shared bytes, which would be a data race.
    std::unique_ptr<bool[]> candidate(new bool[n]());
    const auto read = [&](std::size_t chunk) {
        for (std::size_t i = chunk * READ_CHUNK; i < std::min(n, (chunk + 1) * READ_CHUNK); ++i) {
            try {
                direct[i] = direct_item(units[i]);
                candidate[i] = direct[i] && std::holds_alternative<DirectText>(direct[i]->shape);
                reach[i] = unit_reach(units[i], direct[i] ? std::optional<UnitBox>(direct[i]->box) : std::nullopt, room);
            } catch (...) {
                // Without memory to read it, the renderer draws the unit, and it
                // may reach anything before it.
                direct[i].reset();
                candidate[i] = false;
                reach[i].reset();
            }
        }
    };
    // Rounded up: 1000 units make 2 chunks, the second covering 512 to 999; no units make none.
    const std::size_t chunks = (n + READ_CHUNK - 1) / READ_CHUNK;
    if (on_export_thread()) {
        run_render_parts(chunks, read);
    } else {
        for (std::size_t c = 0; c < chunks; ++c) read(c);
    }
    const std::vector<bool> loose = loose_units(reach, std::span<const bool>(candidate.get(), n));

    // Short runs between two of the renderer's elements go to the renderer.
    const auto in_order = [&](std::size_t i) { return direct[i] && !loose[i]; };
    const auto renderer = [&](std::size_t i) { return !direct[i]; };
    for (std::size_t i = 0; i < n;) {
        if (!in_order(i)) {
            ++i;
            continue;
        }
        // The stretch runs to the next renderer unit or the end; loose texts inside it neither end
        // it nor count.
        std::size_t end = i, count = 0;
        for (; end < n && !renderer(end); ++end) count += in_order(end);
        bool before = false;
        for (std::size_t k = i; k-- > 0 && !before;) before = renderer(k);
        // With 5 paths between two renderer units, the paths join them and one step replaces
        // three. A run at either end of the drawing stays direct, as it splits nothing.
        if (before && end < n && count < MIN_DIRECT_RUN)
            for (std::size_t k = i; k < end; ++k)
                if (!loose[k] && !must_stay_direct(*direct[k])) direct[k].reset();
        i = end;
    }
    RenderPlan plan;
    for (std::size_t i = 0; i < n; ++i) {
        if (direct[i] && loose[i]) continue;
        const bool is_direct = direct[i].has_value();
        // A new step starts when the kind changes: the last step has no items and this unit is
        // direct, or the reverse.
        if (plan.steps.empty() || plan.steps.back().items.empty() == is_direct) plan.steps.emplace_back();
        RenderStep& step = plan.steps.back();
        // Steps point into the deque, whose elements stay put as it grows; a vector would move
        // them.
        if (is_direct) step.items.push_back(&plan.items.emplace_back(std::move(*direct[i])));
        else step.units.push_back(units[i]);
    }
    // The loose texts last: nothing after them reaches them.
    RenderStep last;
    // The pass above skipped these without moving them out, so they are still intact here.
    for (std::size_t i = 0; i < n; ++i)
        if (direct[i] && loose[i]) last.items.push_back(&plan.items.emplace_back(std::move(*direct[i])));
    if (!last.items.empty()) plan.steps.push_back(std::move(last));
    return plan;
}

bool draw_items(cairo_t* cr, std::span<const DirectItem* const> items, DrawTarget target) {
    for (const DirectItem* item : items) {
        bool ok = true;
        if (const auto* p = std::get_if<DirectPath>(&item->shape)) {
            ok = draw_direct_path(cr, *p);
        } else {
            const DirectText& t = std::get<DirectText>(item->shape);
            const DirectText* one[1] = {&t};
            ok = target == DrawTarget::Page ? draw_direct_text(cr, t) : fill_direct_text_outlines(cr, one);
        }
        if (!ok) return false;
    }
    return true;
}

}  // namespace corv
