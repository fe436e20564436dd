#pragma once
// The dot grid behind the canvas: its spacing and dot size at a zoom, and
// the dots of a visible area, column by column, at most GRID_DOT_LIMIT.

#include <optional>
#include <vector>

#include "app/ui/canvas/view.h"
#include "model/geom.h"

namespace corv {

inline constexpr float GRID_STEP = 20.0f;         // document units
inline constexpr float GRID_MIN_SPACING = 14.0f;  // screen points
inline constexpr float GRID_MIN_ZOOM = 0.3f;      // no grid at this zoom or below
inline constexpr int GRID_DOT_LIMIT = 20001;

struct GridSpacing {
    float step = GRID_STEP;  // document units
    float radius = 0.0f;     // screen points
};

// None at a zoom of 0.3 or below (or one that is not a number).
std::optional<GridSpacing> grid_spacing(float zoom);

// The screen centres of the dots that fall in `clip` (screen points).
// Columns and rows are counted with integers, so huge coordinates (where
// adding a step no longer changes a float) still end.
std::vector<Vec2> grid_dots(const View& view, const Rect& clip);

}  // namespace corv
