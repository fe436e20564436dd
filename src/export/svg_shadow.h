#pragma once
// Drop shadows for the renderer. The renderer knows no feDropShadow, and its
// filters work on surfaces the size of the whole picture, which at large
// sizes costs minutes. Each shadow is instead drawn once on its own small
// surface, with the same blur in the primitives the renderer knows, and
// painted back as a picture on whole device pixels under its element.

#include <string>
#include <string_view>

namespace corv {

// The filter reference the writer puts on shadowed outlines.
inline constexpr std::string_view SVG_SHADOW_REFERENCE = " filter=\"url(#sh)\"";

// The shadow alone, in primitives the renderer knows; the element is drawn
// over it by its own unit.
inline constexpr std::string_view SHADOW_ONLY_FILTER =
    "<defs><filter id=\"sh\" x=\"-20%\" y=\"-20%\" width=\"140%\" height=\"150%\">"
    "<feGaussianBlur in=\"SourceAlpha\" stdDeviation=\"3\"/><feOffset dx=\"0\" dy=\"2\" result=\"o\"/>"
    "<feFlood flood-color=\"#000\" flood-opacity=\"0.22\"/><feComposite in2=\"o\" operator=\"in\"/>"
    "</filter></defs>\n";

// The shadow of `element` (a unit that carries SVG_SHADOW_REFERENCE) as an
// <image> unit, for a target of `scale` pixels per unit whose device area
// is width x height pixels. Empty when no pixel of the shadow falls into
// the target, or on failure.
std::string shadow_image_unit(std::string_view element, double scale, double width, double height);

// The element without its filter reference.
std::string without_shadow_reference(std::string_view element);

}  // namespace corv
