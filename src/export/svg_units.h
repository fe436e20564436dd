#pragma once
// The writer's SVG taken apart for the renderer: the root line, the
// definitions and the drawn elements in order, each element one unit of
// text (a line; a text block until its end tag). Only this layout is read;
// the renderer draws any other text as a whole.

#include <optional>
#include <string_view>
#include <vector>

namespace corv {

struct SvgUnits {
    std::string_view root;               // "<svg ...>" with its line end
    std::vector<std::string_view> defs;  // "<defs>..." lines
    std::vector<std::string_view> units;  // the elements, each with its line end
};

// None when the text does not start with the root line and end with "</svg>".
std::optional<SvgUnits> split_svg_units(std::string_view svg);

struct UnitBox {
    double x0, y0, x1, y1;
};

// The points' box of a path made of M, L and Z commands; none for other
// elements, other commands or no points.
std::optional<UnitBox> path_points_box(std::string_view unit);

// The rows (user units, top and bottom) a unit can paint, with room for
// stroke ends, anti-aliasing and glyphs beyond their line; none when the
// unit is not understood and may paint anywhere.
struct UnitRows {
    double top, bottom;
};
std::optional<UnitRows> unit_rows(std::string_view unit);

// The box (user units) a path, rect or image unit can paint, with half the
// stroke around a path's points; none for any other unit.
std::optional<UnitBox> unit_box(std::string_view unit);

// The number in attribute `name` (e.g. "stroke-width") of the unit's first
// tag; none when absent or not a number.
std::optional<double> unit_number_attribute(std::string_view unit, std::string_view name);

}  // namespace corv
