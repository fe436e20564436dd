#pragma once
// The diagram as diagram-exchange XML (an mxfile with one mxGraphModel):
// vertices with geometry and style, edges between them, so that editors of
// that family can go on editing it.

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "model/types.h"

namespace corv {

inline constexpr std::array<std::string_view, SHAPE_COUNT> EXCHANGE_SHAPE_STYLES = {
    "rounded=0;whiteSpace=wrap;html=1;",
    "rounded=1;whiteSpace=wrap;html=1;",
    "ellipse;whiteSpace=wrap;html=1;",
    "ellipse;whiteSpace=wrap;html=1;",
    "rhombus;whiteSpace=wrap;html=1;",
    "shape=parallelogram;perimeter=parallelogramPerimeter;whiteSpace=wrap;html=1;",
    "rounded=1;whiteSpace=wrap;html=1;arcSize=50;",
    "shape=document;whiteSpace=wrap;html=1;boundedLbl=1;",
    "shape=cylinder3;whiteSpace=wrap;html=1;boundedLbl=1;size=12;",
    "shape=hexagon;perimeter=hexagonPerimeter2;whiteSpace=wrap;html=1;",
    "triangle;whiteSpace=wrap;html=1;direction=north;",
    "shape=process;whiteSpace=wrap;html=1;",
    "shape=manualInput;whiteSpace=wrap;html=1;",
    "shape=note;whiteSpace=wrap;html=1;size=14;",
    "ellipse;shape=cloud;whiteSpace=wrap;html=1;",
    "verticalLabelPosition=middle;shape=mxgraph.basic.star;whiteSpace=wrap;html=1;",
    "shape=singleArrow;whiteSpace=wrap;html=1;",
    "shape=step;perimeter=stepPerimeter;whiteSpace=wrap;html=1;",
    "rounded=1;whiteSpace=wrap;html=1;",
    "text;html=1;align=center;verticalAlign=middle;",
};

inline constexpr std::array<std::string_view, 3> EXCHANGE_ROUTING_STYLES = {
    "html=1;",
    "edgeStyle=orthogonalEdgeStyle;rounded=0;html=1;",
    "edgeStyle=orthogonalEdgeStyle;curved=1;html=1;",
};

// The diagram's name in the file, by kind, in the interface language.
const char* exchange_diagram_name(DiagramKind kind);

// A cell value: the receiving editor reads it as HTML, so the text is
// escaped for HTML (line breaks as <br>), then for XML.
void append_exchange_value(std::string& out, std::string_view text);

std::string write_exchange_xml(const Doc& doc, std::optional<std::span<const Id>> selection);

// The same text, or none when a number in it would not be finite (a node
// moved beyond the float range): no editor reads such a geometry.
std::optional<std::string> write_finite_exchange_xml(const Doc& doc, std::optional<std::span<const Id>> selection);

}  // namespace corv
