/*
 * Works out where the background dots go: the zoom picks a spacing, the visible rectangle is
 * turned into document coordinates, and the dots are counted and placed there, then mapped back to
 * the screen.
 */
#include "app/ui/canvas/canvas_grid.h"

#include <algorithm>
#include <cmath>

namespace corv {

namespace {

// How many of x0, x0 + step, … lie at or below `last`, at most `cap`.
long long count_steps(float x0, float step, float last, long long cap) {
    // With x0 = -20, step = 20 and last = 50 this is floor(3.5) + 1 = 4: the dots at -20, 0, 20
    // and 40.
    const double n = std::floor((static_cast<double>(last) - x0) / step) + 1.0;
    if (!(n > 0.0)) return 0;  // also for a value that is not a number
    // Compared before the cast, as a double too large for long long has no defined conversion.
    return n >= static_cast<double>(cap) ? cap : static_cast<long long>(n);
}

}  // namespace

std::optional<GridSpacing> grid_spacing(float zoom) {
    if (!(zoom > GRID_MIN_ZOOM) || !std::isfinite(zoom)) return std::nullopt;
    // The step doubles until dots are at least 14 points apart: at zoom 0.5 a step of 20 gives 10,
    // so 40 is used and gives 20.
    GridSpacing g;
    while (g.step * zoom < GRID_MIN_SPACING) g.step *= 2.0f;
    g.radius = std::clamp(std::sqrt(zoom) * 1.1f, 0.8f, 1.4f);
    return g;
}

std::vector<Vec2> grid_dots(const View& view, const Rect& clip) {
    const std::optional<GridSpacing> g = grid_spacing(view.zoom);
    if (!g) return {};
    const Vec2 tl = view.to_doc(clip.min), br = view.to_doc(clip.max);
    const float step = g->step;
    // Starting on a multiple of the step ties the dots to the document rather than to the window's
    // edge.
    const float x0 = step * std::floor(tl.x / step);
    const float y0 = step * std::floor(tl.y / step);
    const long long cols = count_steps(x0, step, br.x, GRID_DOT_LIMIT);
    const long long rows = count_steps(y0, step, br.y, GRID_DOT_LIMIT);
    std::vector<Vec2> dots;
    dots.reserve(static_cast<std::size_t>(std::min<long long>(cols * rows, GRID_DOT_LIMIT)));
    for (long long i = 0; i < cols; ++i) {
        const float x = x0 + static_cast<float>(i) * step;
        for (long long j = 0; j < rows; ++j) {
            if (dots.size() == static_cast<std::size_t>(GRID_DOT_LIMIT)) return dots;
            const float y = y0 + static_cast<float>(j) * step;
            dots.push_back(view.to_screen({x, y}));
        }
    }
    return dots;
}

}  // namespace corv
