#pragma once
// The document as the whole program holds it: plain value records.
// Field order binds: it is the key order of the diagram file and the
// element order of its array form.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/chunked_vector.h"

namespace corv {

using Id = std::uint64_t;

struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Rgba&) const = default;
};

enum class Shape : std::uint8_t {
    Rect, Rounded, Ellipse, Circle, Diamond, Parallelogram, Terminator, Document,
    Cylinder, Hexagon, Triangle, Subprocess, ManualInput, Note, Cloud, Star, Arrow,
    Chevron, Person, Text,
};
inline constexpr std::size_t SHAPE_COUNT = 20;
inline constexpr std::array<std::string_view, SHAPE_COUNT> SHAPE_NAMES = {
    "Rect", "Rounded", "Ellipse", "Circle", "Diamond", "Parallelogram", "Terminator",
    "Document", "Cylinder", "Hexagon", "Triangle", "Subprocess", "ManualInput", "Note",
    "Cloud", "Star", "Arrow", "Chevron", "Person", "Text",
};

enum class Role : std::uint8_t { Normal, Axis, Milestone };
inline constexpr std::array<std::string_view, 3> ROLE_NAMES = {"Normal", "Axis", "Milestone"};

enum class DiagramKind : std::uint8_t { Free, Flow, Org, Timeline, Mind, Block };
inline constexpr std::array<std::string_view, 6> KIND_NAMES = {"Free", "Flow", "Org", "Timeline",
                                                               "Mind", "Block"};

enum class Dir : std::uint8_t { Down, Right };
inline constexpr std::array<std::string_view, 2> DIR_NAMES = {"Down", "Right"};

enum class Routing : std::uint8_t { Straight, Orthogonal, Curved };
inline constexpr std::array<std::string_view, 3> ROUTING_NAMES = {"Straight", "Orthogonal",
                                                                  "Curved"};

inline constexpr std::size_t index_of(Shape s) { return static_cast<std::size_t>(s); }

struct Style {
    Rgba fill;
    Rgba stroke;
    Rgba text;
    float stroke_width = 0.0f;
    float font_size = 0.0f;
    bool bold = false;
    bool dashed = false;
    bool shadow = false;
    bool operator==(const Style&) const = default;
};

struct EdgeStyle {
    Rgba color;
    float width = 0.0f;
    bool dashed = false;
    bool arrow_end = false;
    bool arrow_start = false;
    Routing routing = Routing::Straight;
    float font_size = 0.0f;
    bool operator==(const EdgeStyle&) const = default;
};

struct Node {
    Id id = 0;
    Shape shape = Shape::Rect;
    float x = 0.0f, y = 0.0f;
    float w = 0.0f, h = 0.0f;
    std::string text;
    Style style;
    Role role = Role::Normal;
    // Floats compare as numbers: -0 equals 0 and NaN equals nothing.
    bool operator==(const Node&) const = default;
};

struct Edge {
    Id id = 0;
    Id from = 0;
    Id to = 0;
    std::string label;
    EdgeStyle style;
    bool operator==(const Edge&) const = default;
};

// Nodes and connectors in shared chunks: copies of a document (the undo
// history, the canvas scene) share what neither has changed.
using NodeList = ChunkedVector<Node>;
using EdgeList = ChunkedVector<Edge>;

struct Doc {
    DiagramKind kind = DiagramKind::Free;
    NodeList nodes;
    EdgeList edges;
    Id next_id = 1;
    std::uint64_t theme = 0;
    Dir dir = Dir::Down;
    bool auto_layout = true;
    float gap = 1.0f;
    bool operator==(const Doc&) const = default;
};

// "#1e88e5" to an opaque colour; text that cannot be read gives opaque black.
// Any number of leading '#', an optional '+', then a hexadecimal number of at
// most 32 bits whose low 24 bits are the colour.
constexpr Rgba parse_hex_color(std::string_view text) {
    constexpr Rgba black{0, 0, 0, 255};
    while (!text.empty() && text.front() == '#') text.remove_prefix(1);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return black;
    std::uint64_t value = 0;
    for (char c : text) {
        int digit = 0;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        else return black;
        value = value * 16 + static_cast<std::uint64_t>(digit);
        if (value > 0xffffffffu) return black;
    }
    return Rgba{static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 8),
                static_cast<std::uint8_t>(value), 255};
}

}  // namespace corv
