#pragma once
// The colour rows of the node and connection editors: twenty fixed colours
// and a button that opens the toolkit's colour picker.

#include <array>
#include <optional>

#include "model/types.h"

namespace corv {

inline constexpr std::array<Rgba, 20> SWATCH_COLOURS = {
    parse_hex_color("#ffffff"), parse_hex_color("#eceff1"), parse_hex_color("#cfd8dc"),
    parse_hex_color("#90a4ae"), parse_hex_color("#546e7a"), parse_hex_color("#263238"),
    parse_hex_color("#ef9a9a"), parse_hex_color("#e53935"), parse_hex_color("#ffcc80"),
    parse_hex_color("#fb8c00"), parse_hex_color("#fff59d"), parse_hex_color("#a5d6a7"),
    parse_hex_color("#43a047"), parse_hex_color("#90caf9"), parse_hex_color("#1e88e5"),
    parse_hex_color("#ce93d8"), parse_hex_color("#8e24aa"), parse_hex_color("#80cbc4"),
    parse_hex_color("#00897b"), parse_hex_color("#000000"),
};

// A fixed swatch shows as selected only for the same opaque colour.
bool swatch_matches(Rgba swatch, Rgba current);

// The node colour row, in a wrapping row under the toolkit id `id`: with
// `allow_none` first a "none" swatch (alpha 0), then the twenty colours,
// then a custom colour with alpha. The colour chosen in this frame, if any
// (the last one when several are).
std::optional<Rgba> colour_swatches(const char* id, bool allow_none, Rgba current);

// The connection colour row: no "none" swatch, an opaque custom colour;
// writes a chosen colour into `colour` and tells whether one was chosen.
bool edge_colour_swatches(const char* id, Rgba& colour);

}  // namespace corv
