#pragma once
// The eight resize handles of a selected node, clockwise from the top-left
// corner; the order is the order of their positions and of the hit test.

#include <cstdint>

namespace corv {

enum class ResizeHandle : std::uint8_t { TopLeft, Top, TopRight, Right, BottomRight, Bottom, BottomLeft, Left };

}  // namespace corv
