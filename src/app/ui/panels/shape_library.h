#pragma once
// The left panel's contents: four groups of shape tiles (click to insert,
// drag onto the canvas to drop), the template buttons and the button that
// builds a diagram from a spreadsheet.

#include <array>
#include <span>
#include <string_view>

#include "app/app_state.h"
#include "model/types.h"

namespace corv {

struct LibrarySection {
    const char* caption_de;
    const char* caption_en;
    std::span<const Shape> shapes;
};

namespace library_detail {
inline constexpr std::array<Shape, 10> BASIC = {Shape::Rect,    Shape::Rounded, Shape::Ellipse, Shape::Circle,
                                                Shape::Triangle, Shape::Hexagon, Shape::Star,    Shape::Cloud,
                                                Shape::Note,    Shape::Text};
inline constexpr std::array<Shape, 9> FLOW = {Shape::Terminator, Shape::Rect,       Shape::Diamond,
                                              Shape::Parallelogram, Shape::Document, Shape::Cylinder,
                                              Shape::Subprocess, Shape::ManualInput, Shape::Hexagon};
inline constexpr std::array<Shape, 3> ORG = {Shape::Person, Shape::Rounded, Shape::Rect};
inline constexpr std::array<Shape, 3> ARROWS = {Shape::Arrow, Shape::Chevron, Shape::Circle};
}  // namespace library_detail

inline constexpr std::array<LibrarySection, 4> LIBRARY_SECTIONS = {{
    {"Grundformen", "Basic shapes", library_detail::BASIC},
    {"Flussdiagramm", "Flowchart", library_detail::FLOW},
    {"Organisation", "Organisation", library_detail::ORG},
    {"Pfeile & Phasen", "Arrows & phases", library_detail::ARROWS},
}};

inline constexpr float TILE_WIDTH = 56.0f;
inline constexpr float TILE_HEIGHT = 46.0f;
inline constexpr float TILE_SPACING = 4.0f;

// As many tiles as fit the width, at least one: a fixed three would clip the
// third tile in a panel narrower than 176 points.
int tiles_per_row(float available_width);

void shape_library(AppState& app);

// The tiles of one section, in rows of `per_row`, from the cursor; each
// tile is logged as "<log_prefix>.<index>".
void shape_tile(std::span<const Shape> shapes, AppState& app, int per_row, std::string_view log_prefix);

}  // namespace corv
