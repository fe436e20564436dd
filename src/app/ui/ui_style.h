#pragma once
// The toolkit's look: its light theme with the program's changes.

#include <imgui.h>

#include "model/types.h"

namespace corv {

// Interactive widgets are at least this high (points).
inline constexpr float MIN_WIDGET_HEIGHT = 28.0f;

// Widget look by interaction state, for the widgets the program draws itself
// (the toolkit has one border colour for all states).
struct WidgetLook {
    Rgba border;
    float border_width;
    Rgba button_fill;
};
inline constexpr float WIDGET_ROUNDING = 6.0f;
inline constexpr WidgetLook IDLE_LOOK{{0, 0, 0, 0}, 0.0f, {0, 0, 0, 0}};
inline constexpr WidgetLook HOVERED_LOOK{parse_hex_color("#cdd0d6"), 1.0f, parse_hex_color("#e8eaee")};
inline constexpr WidgetLook PRESSED_LOOK{parse_hex_color("#bec2c9"), 1.0f, parse_hex_color("#dee0e5")};

inline constexpr Rgba HYPERLINK = parse_hex_color("#546e7a");
inline constexpr Rgba TEXT_FIELD_BG = parse_hex_color("#ffffff");
inline constexpr Rgba TEXT_CURSOR = parse_hex_color("#546e7a");
inline constexpr float TEXT_CURSOR_WIDTH = 2.0f;

// Sets the light theme and the program's style values.
void apply_ui_style(ImGuiStyle& style);

// The height of one row of standard widgets.
float standard_widget_height();

}  // namespace corv
