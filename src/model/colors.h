#pragma once
// Colour constants shared across the program, written as colour texts.

#include "model/types.h"

namespace corv {

inline constexpr Rgba TEXT_DARK = parse_hex_color("#23262b");
inline constexpr Rgba TEXT_MUTED = parse_hex_color("#6b7079");
inline constexpr Rgba PRIMARY = parse_hex_color("#546e7a");
inline constexpr Rgba ACCENT = parse_hex_color("#1e88e5");
inline constexpr Rgba CANVAS_BG = parse_hex_color("#fcfcfd");
inline constexpr Rgba GRID_DOT = parse_hex_color("#d6dbe0");
inline constexpr Rgba DEFAULT_FILL = parse_hex_color("#cfd8dc");
inline constexpr Rgba DEFAULT_STROKE = parse_hex_color("#455a64");

}  // namespace corv
