#pragma once
// Triangle meshes for filled polygons: a fan for convex outlines and ear
// clipping for concave ones. Results are index triples into the point list.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "model/geom.h"
#include "model/types.h"

namespace corv {

using Triangle = std::array<std::uint32_t, 3>;

// (0, i, i + 1) for i = 1 .. n - 2; empty below 3 points.
std::vector<Triangle> fan_triangles(std::size_t n);

// Ear clipping in either winding. Works on the points as given (screen or
// document units alike); where no ear is left the rest is closed as a fan,
// so every polygon of 3 or more points yields n - 2 triangles.
std::vector<Triangle> ear_clip_triangles(std::span<const Vec2> points);

// Shapes whose outline is convex and may be filled as a fan: bit set per
// shape index.
inline constexpr std::uint32_t FAN_SHAPE_MASK = 0xC3F7F;
inline constexpr bool is_fan_shape(Shape shape) {
    return (FAN_SHAPE_MASK >> index_of(shape)) & 1u;
}

}  // namespace corv
