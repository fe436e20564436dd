#pragma once
// The writer's text blocks that nothing painted after them reaches: these
// can be drawn after everything else, straight onto the surface, and the
// picture stays the same. The rest stay with the renderer, in their place.

#include <string_view>
#include <vector>

#include "export/direct_text.h"

namespace corv {

struct LooseTexts {
    std::vector<std::string_view> units;  // what the renderer still draws, in order
    std::vector<DirectText> texts;        // in any order
};

// `room`: user units around every box for anti-aliasing and the rounding
// of glyph positions to pixels.
LooseTexts take_loose_texts(const std::vector<std::string_view>& units, double room);

}  // namespace corv
