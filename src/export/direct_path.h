#pragma once
// A path as the SVG writer writes it (straight segments, a plain fill and
// stroke), read back and drawn straight onto a cairo surface the way the
// renderer draws it. Paths written some other way are not read.

#include <cairo.h>

#include <optional>
#include <string_view>
#include <vector>

#include "export/svg_units.h"

namespace corv {

struct PathPaint {
    bool on = false;
    double r = 0.0, g = 0.0, b = 0.0, a = 1.0;
};

struct DirectPath {
    struct Point {
        double x, y;
    };
    std::vector<Point> points;
    bool closed = false;
    PathPaint fill, stroke;
    double stroke_width = 0.0;
    double dash_on = 0.0, dash_off = 0.0;  // both 0: a solid line
    UnitBox box{0, 0, 0, 0};               // with half the stroke around
};

std::optional<DirectPath> read_direct_path(std::string_view unit);

// In the current user space; false when cairo failed.
bool draw_direct_path(cairo_t* cr, const DirectPath& path);

}  // namespace corv
