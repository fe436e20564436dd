#pragma once
// Drop shadows for the renderer. Its filters work on surfaces the size of
// the whole picture, which at large sizes costs minutes. Each shadow is
// instead drawn once on its own small surface, with the SVG file's own
// filter less its merge, and painted back as a picture on whole device
// pixels under its element.

#include <string>
#include <string_view>

namespace corv {

// The filter reference the writer puts on shadowed outlines.
inline constexpr std::string_view SVG_SHADOW_REFERENCE = " filter=\"url(#sh)\"";

// The file's filter "sh" without its merge: the shadow alone, which the
// element is then drawn over by its own unit.
std::string_view shadow_only_filter();

// The shadow of `element` (a unit that carries SVG_SHADOW_REFERENCE) as an
// <image> unit, for a target of `scale` pixels per unit whose device area
// is width x height pixels. Empty when no pixel of the shadow falls into
// the target, or on failure.
std::string shadow_image_unit(std::string_view element, double scale, double width, double height);

// The element without its filter reference.
std::string without_shadow_reference(std::string_view element);

}  // namespace corv
