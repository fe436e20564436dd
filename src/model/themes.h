#pragma once
// The seven colour themes and the two ways of applying one: the style of a
// single new node, and recolouring a whole document by level and branch.

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "model/types.h"

namespace corv {

struct Theme {
    std::string_view name_de;
    std::string_view name_en;
    std::array<Rgba, 4> levels;  // fills of level 0 (roots) .. 3 and deeper
    Rgba stroke;                 // node outlines
    Rgba connector;              // connector lines
    std::span<const Rgba> branch_palette;  // one colour per main branch; colourful row only
};

inline constexpr std::array<Rgba, 10> BRANCH_PALETTE = {
    parse_hex_color("#e57373"), parse_hex_color("#ffb74d"), parse_hex_color("#fff176"),
    parse_hex_color("#81c784"), parse_hex_color("#4fc3f7"), parse_hex_color("#9575cd"),
    parse_hex_color("#f06292"), parse_hex_color("#4db6ac"), parse_hex_color("#a1887f"),
    parse_hex_color("#90a4ae"),
};

namespace detail {
constexpr Theme theme_row(std::string_view de, std::string_view en, std::string_view l0,
                          std::string_view l1, std::string_view l2, std::string_view l3,
                          std::string_view stroke, std::string_view connector,
                          std::span<const Rgba> palette = {}) {
    return Theme{de,
                 en,
                 {parse_hex_color(l0), parse_hex_color(l1), parse_hex_color(l2), parse_hex_color(l3)},
                 parse_hex_color(stroke),
                 parse_hex_color(connector),
                 palette};
}
}  // namespace detail

inline constexpr std::array<Theme, 7> THEMES = {
    detail::theme_row("Blaugrau", "Blue grey", "#455a64", "#78909c", "#b0bec5", "#eceff1", "#37474f", "#607d8b"),
    detail::theme_row("Türkis", "Teal", "#00796b", "#26a69a", "#80cbc4", "#e0f2f1", "#00695c", "#26a69a"),
    detail::theme_row("Ozean", "Ocean", "#1565c0", "#42a5f5", "#90caf9", "#e3f2fd", "#0d47a1", "#5c8fc4"),
    detail::theme_row("Warm", "Warm", "#bf360c", "#f57c00", "#ffb74d", "#fff3e0", "#a0420d", "#d08040"),
    detail::theme_row("Wald", "Forest", "#2e7d32", "#66bb6a", "#a5d6a7", "#e8f5e9", "#1b5e20", "#5a9a5e"),
    detail::theme_row("Schlicht", "Plain", "#263238", "#ffffff", "#ffffff", "#ffffff", "#37474f", "#546e7a"),
    detail::theme_row("Bunt", "Colourful", "#37474f", "#5c6bc0", "#9fa8da", "#e8eaf6", "#37474f", "#78909c",
                      BRANCH_PALETTE),
};

// Every lookup clamps, so an index beyond the table means the colourful row.
constexpr const Theme& theme_of(std::uint64_t theme) {
    return THEMES[static_cast<std::size_t>(std::min<std::uint64_t>(theme, THEMES.size() - 1))];
}

// White on dark fills, TEXT_DARK on light ones.
Rgba text_color_on(Rgba fill);

// Style of a node at `depth` (a level: 0 roots, 3 and deeper share a fill).
// With `per_branch` in the colourful theme, levels from 1 take the branch's
// palette colour, lightened from level 2.
Style theme_style(std::uint64_t theme, unsigned depth, bool per_branch, std::size_t branch);

// Stores `theme` in the document and recolours every node and connector;
// sizes, texts, widths, fonts and bold stay.
void apply_theme(Doc& doc, std::uint64_t theme);

}  // namespace corv
