#pragma once
// The colours of the user interface, and their form for the toolkit.

#include <imgui.h>

#include "model/colors.h"
#include "model/types.h"

namespace corv {

// TEXT_DARK, TEXT_MUTED, PRIMARY, ACCENT and CANVAS_BG come from model/colors.h.
inline constexpr Rgba BORDER = parse_hex_color("#dee0e5");
inline constexpr Rgba PANEL_BG = parse_hex_color("#f7f8fa");
inline constexpr Rgba START_PAGE_BG = parse_hex_color("#edeef2");
inline constexpr Rgba WHITE = parse_hex_color("#ffffff");
inline constexpr Rgba MISSING_COLOUR_MARK = parse_hex_color("#c62828");

// The toolkit blends straight (unmultiplied) alpha, so the channels pass as they are.
inline constexpr ImU32 im_color(Rgba c) {
    return (static_cast<ImU32>(c.a) << IM_COL32_A_SHIFT) | (static_cast<ImU32>(c.b) << IM_COL32_B_SHIFT) |
           (static_cast<ImU32>(c.g) << IM_COL32_G_SHIFT) | (static_cast<ImU32>(c.r) << IM_COL32_R_SHIFT);
}

inline ImVec4 im_color_vec(Rgba c) {
    return ImVec4(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
}

}  // namespace corv
