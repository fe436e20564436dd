#pragma once
// The five window regions: top bar, bottom bar, the two side panels and the
// central area, laid out and filled every frame.

#include <optional>

#include "app/app_state.h"
#include "model/geom.h"
#include "model/types.h"

namespace corv {

struct PanelWidth {
    float initial;
    float min;
    float max;
};
inline constexpr PanelWidth LEFT_PANEL_WIDTH{206.0f, 150.0f, 380.0f};
inline constexpr PanelWidth RIGHT_PANEL_WIDTH{290.0f, 220.0f, 560.0f};

// Inner margins, left, right, top, bottom.
struct Margins {
    float left, right, top, bottom;
};
inline constexpr Margins TOP_BAR_MARGINS{10, 10, 7, 7};
inline constexpr Margins BOTTOM_BAR_MARGINS{10, 10, 3, 3};
inline constexpr Margins LEFT_PANEL_MARGINS{10, 10, 8, 8};
inline constexpr Margins RIGHT_PANEL_MARGINS{12, 12, 8, 8};
inline constexpr float BAR_MIN_HEIGHT = 20.0f;

// The regions of one frame, in points.
struct RegionLayout {
    Rect top_bar;
    Rect bottom_bar;
    std::optional<Rect> left_panel;
    std::optional<Rect> right_panel;
    Rect central;
    Rgba central_fill;
};

// Adds the regions of this frame in their order (top bar, bottom bar, left
// panel, right panel, central area) and runs their bodies.
RegionLayout window_regions(AppState& app);

// The width a side panel is drawn with: the remembered one (initially the
// default), kept within its limits and within the space left for it.
float side_panel_width(float remembered, const PanelWidth& limits, float available);

}  // namespace corv
