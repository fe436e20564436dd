#pragma once
// How an export draws the writer's elements: those that can be drawn
// straight onto the surface (plain paths, and texts the renderer would lay
// out as the measuring does) are, the SVG renderer draws the rest, and the
// steps between the two keep the paint order. Text blocks that nothing
// later reaches go into one last step, so that the renderer's elements
// around them are not split into many steps.

#include <deque>
#include <span>
#include <string_view>
#include <variant>
#include <vector>

#include "export/direct_path.h"
#include "export/direct_text.h"

namespace corv {

struct DirectItem {
    std::variant<DirectPath, DirectText> shape;
    UnitBox box;  // what it can paint
};

struct RenderStep {
    std::vector<std::string_view> units;   // for the renderer, in order
    std::vector<const DirectItem*> items;  // drawn straight, in order
};

struct RenderPlan {
    std::deque<DirectItem> items;
    std::vector<RenderStep> steps;  // each holds units or items, never both
};

// `room`: user units around every box for anti-aliasing and the rounding
// of glyph positions to pixels. On the export thread the units are read on
// all render threads.
RenderPlan plan_render(const std::vector<std::string_view>& units, double room);

// Pixels: texts as filled outlines, as the renderer draws them into an
// image. Page: texts as text, for a PDF.
enum class DrawTarget { Pixels, Page };

// Draws items of one step in order; false when cairo failed.
bool draw_items(cairo_t* cr, std::span<const DirectItem* const> items, DrawTarget target);

}  // namespace corv
