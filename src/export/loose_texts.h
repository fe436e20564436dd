#pragma once
// The writer's text blocks that nothing painted after them reaches: these
// can be drawn after everything else, straight onto the surface, and the
// picture stays the same. The rest stay in their place.

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "export/direct_text.h"

namespace corv {

struct LooseTexts {
    std::vector<std::string_view> units;  // what the renderer still draws, in order
    std::vector<DirectText> texts;        // in any order
};

// Per unit, whether it is a candidate text that nothing after it reaches.
// `reach`: what each unit can paint, grown by the room; none where unknown.
std::vector<bool> loose_units(std::span<const std::optional<UnitBox>> reach, std::span<const bool> candidate);

// What a unit can paint, grown by `room`: `drawn` when it is drawn straight
// (its box as laid out), else as far as its SVG text tells; none when unknown.
std::optional<UnitBox> unit_reach(std::string_view unit, const std::optional<UnitBox>& drawn, double room);

// `room`: user units around every box for anti-aliasing and the rounding
// of glyph positions to pixels.
LooseTexts take_loose_texts(const std::vector<std::string_view>& units, double room);

}  // namespace corv
