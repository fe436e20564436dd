#pragma once
// The diagram, or its selected nodes, as one complete SVG document. Every
// export but the exchange XML draws from this text, so files, images, the
// PDF and the clipboard show what the canvas shows.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "model/geom.h"
#include "model/routes.h"
#include "model/types.h"

namespace corv {

struct SvgImage {
    std::string svg;
    float width = 0.0f;  // whole numbers, as written into the root element
    float height = 0.0f;
};

// The drop-shadow filter "sh", written once when any node has a shadow. It
// is made of primitives every renderer knows: librsvg 2.54 (Debian 12's)
// cannot draw feDropShadow and leaves out the whole element. Blending in sRGB is
// what the program's own images do when they put an element over its shadow.
inline constexpr std::string_view SVG_SHADOW_FILTER =
    "<defs><filter id=\"sh\" x=\"-20%\" y=\"-20%\" width=\"140%\" height=\"150%\" "
    "color-interpolation-filters=\"sRGB\">"
    "<feGaussianBlur in=\"SourceAlpha\" stdDeviation=\"3\"/><feOffset dx=\"0\" dy=\"2\" result=\"o\"/>"
    "<feFlood flood-color=\"#000\" flood-opacity=\"0.22\"/><feComposite in2=\"o\" operator=\"in\"/>"
    "<feMerge><feMergeNode/><feMergeNode in=\"SourceGraphic\"/></feMerge></filter></defs>\n";

// The family the export fonts answer to: every text element names it first.
inline constexpr std::string_view SVG_FONT_FAMILY = "Segoe UI";

// Every text element's font-family, escaped for the attribute: after Segoe UI
// the faces the program measures with where Segoe UI is absent, so that other
// programs on such systems draw the texts as wide as they were wrapped.
inline constexpr std::string_view SVG_FONT_FAMILY_ATTRIBUTE =
    "&quot;Segoe UI&quot;, &quot;Noto Sans&quot;, DejaVu Sans, sans-serif";

// `selection`: node ids to write (none: everything). `opaque`: a white
// background. `margin`: empty document units around the content.
SvgImage diagram_to_svg(const Doc& doc, std::optional<std::span<const Id>> selection, bool opaque,
                        float margin);

// One text block wrapped into `box` and centred in it vertically; shifted by
// `shift`. Nothing for a blank text.
void write_svg_text(std::string& out, std::string_view text, const Rect& box, float font_size,
                    bool bold, Rgba colour, bool start_anchor, Vec2 shift);

std::string svg_stroke_attrs(Rgba colour, float width, bool dashed);
void append_svg_stroke_attrs(std::string& out, Rgba colour, float width, bool dashed);

std::string svg_path_data(std::span<const Vec2> points, bool closed, Vec2 shift);
void append_svg_path_data(std::string& out, std::span<const Vec2> points, bool closed, Vec2 shift);

// The point halfway along a route: where a connector's label sits.
Vec2 route_midpoint(const Route& route);

}  // namespace corv
