#include "export/render_plan.h"

#include "export/loose_texts.h"

namespace corv {

namespace {

// Fewer elements than this drawn straight between two of the renderer's do
// not pay for splitting the renderer's work in two.
constexpr std::size_t MIN_DIRECT_RUN = 16;

std::optional<DirectItem> direct_item(std::string_view unit) {
    if (unit.substr(0, 6) == "<path ") {
        if (std::optional<DirectPath> p = read_direct_path(unit)) {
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

}  // namespace

RenderPlan plan_render(const std::vector<std::string_view>& units, double room) {
    LooseTexts loose = take_loose_texts(units, room);
    RenderPlan plan;
    const std::vector<std::string_view>& rest = loose.units;
    std::vector<std::optional<DirectItem>> direct(rest.size());
    for (std::size_t i = 0; i < rest.size(); ++i) direct[i] = direct_item(rest[i]);
    // Short runs between two of the renderer's elements go to the renderer.
    for (std::size_t i = 0; i < rest.size();) {
        if (!direct[i]) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < rest.size() && direct[end]) ++end;
        if (i > 0 && end < rest.size() && end - i < MIN_DIRECT_RUN)
            for (std::size_t k = i; k < end; ++k) direct[k].reset();
        i = end;
    }
    for (std::size_t i = 0; i < rest.size(); ++i) {
        const bool is_direct = direct[i].has_value();
        if (plan.steps.empty() || plan.steps.back().items.empty() == is_direct) plan.steps.emplace_back();
        RenderStep& step = plan.steps.back();
        if (is_direct) step.items.push_back(&plan.items.emplace_back(std::move(*direct[i])));
        else step.units.push_back(rest[i]);
    }
    if (!loose.texts.empty()) {
        RenderStep& step = plan.steps.emplace_back();
        step.apart = true;
        for (DirectText& t : loose.texts) {
            const UnitBox box = t.box;
            step.items.push_back(&plan.items.emplace_back(DirectItem{std::move(t), box}));
        }
    }
    return plan;
}

bool draw_items(cairo_t* cr, std::span<const DirectItem* const> items, bool apart, DrawTarget target) {
    if (apart && target == DrawTarget::Pixels) {
        std::vector<const DirectText*> texts;
        texts.reserve(items.size());
        for (const DirectItem* item : items)
            if (const auto* t = std::get_if<DirectText>(&item->shape)) texts.push_back(t);
        return fill_direct_text_outlines(cr, texts);
    }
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
