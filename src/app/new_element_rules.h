#pragma once
// What every command that creates a connected element shares: the style of
// a new connector, the search for a free spot, the view centre, the plain
// level look, and starting the edit of a freshly added element.

#include <cstddef>

#include "app/app_state.h"
#include "model/geom.h"
#include "model/types.h"

namespace corv {

// The style of a new connector from `reference`: a copy of the first
// connector into it, else out of it, else the document's first (width 1.8 in
// a mind map); without any connector the kind's default.
EdgeStyle new_connector_style(const Doc& doc, Id reference);

enum class SearchAxis : std::uint8_t { X, Y };

// Moves `node` (its box already placed) in steps of 20 along `axis` while
// its box grown by 10 touches one of `existing`, at most 60 steps.
void move_to_free_spot(const NodeList& existing, Node& node, SearchAxis axis);

// The document point under the middle of the canvas; (0, 0) before the
// canvas has a size.
Vec2 view_centre(const View& view);

// Fill of level `level` (0..3) of the document's theme, its outline and
// connector colours.
Rgba theme_level_fill(const Doc& doc, std::size_t level);
Rgba theme_stroke(const Doc& doc);
Rgba theme_connector(const Doc& doc);

// Fill of `level`, theme outline, text colour by the fill's brightness,
// line 1.5, font 14, nothing else.
Style plain_level_style(const Doc& doc, std::size_t level);

// Node at the given centre with the given size (top-left from the centre).
void centre_box(Node& node, Vec2 centre);

// Rounds the box's top-left corner to the nearest multiple of 10, halves
// away from zero.
void snap_box_to_grid(Node& node);

// Starts editing a node just added by the running command with its whole text
// selected. The command's own undo step covers the element and the text typed
// into it, so no step of its own is recorded (at the undo limit a step pushed
// and popped again would still have evicted the oldest one).
void edit_new_element(AppState& app, Id node);

}  // namespace corv
