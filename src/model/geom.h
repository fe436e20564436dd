#pragma once
// Small 2D value types shared by geometry, the view and painting.

namespace corv {

struct Vec2 {
    float x = 0.0f, y = 0.0f;
    bool operator==(const Vec2&) const = default;
};
inline constexpr Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
inline constexpr Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
inline constexpr Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
inline constexpr Vec2 operator*(float s, Vec2 a) { return {a.x * s, a.y * s}; }
inline constexpr Vec2 operator/(Vec2 a, float s) { return {a.x / s, a.y / s}; }

// An axis-aligned rectangle given by its min and max corners.
struct Rect {
    Vec2 min, max;
    constexpr float width() const { return max.x - min.x; }
    constexpr float height() const { return max.y - min.y; }
    constexpr Vec2 size() const { return {width(), height()}; }
    constexpr Vec2 center() const { return {(min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f}; }
    bool operator==(const Rect&) const = default;
};

}  // namespace corv
