#pragma once
// The icon glyphs the program names by their Windows icon-font code points,
// each mapped to the Material Icons glyph that stands in for it. This is the
// only place where the two code spaces meet: they overlap with different
// meanings (U+E8F1 is another icon in each).

#include <array>
#include <optional>

namespace corv {

struct IconGlyph {
    char32_t windows;   // the code point the program's texts use
    char32_t material;  // the Material Icons glyph drawn for it
};

inline constexpr std::array<IconGlyph, 30> ICON_GLYPHS = {{
    {0xE700, 0xE5D2},  // main menu: menu
    {0xE70F, 0xE3C9},  // edit text / label, back to the diagram: edit
    {0xE710, 0xE145},  // same-level element, blank canvas: add
    {0xE71F, 0xE900},  // zoom out: zoom_out
    {0xE746, 0xE883},  // bring to front: flip_to_front
    {0xE747, 0xE882},  // send to back: flip_to_back
    {0xE74D, 0xE872},  // delete: delete
    {0xE74E, 0xE161},  // save: save
    {0xE77F, 0xE14F},  // paste, table from clipboard: content_paste
    {0xE792, 0xEB60},  // save as: save_as
    {0xE7A6, 0xE15A},  // redo: redo
    {0xE7A7, 0xE166},  // undo: undo
    {0xE80A, 0xE265},  // table import: table_chart
    {0xE80F, 0xE88A},  // start page: home
    {0xE838, 0xE889},  // recent files: history
    {0xE8A3, 0xE8FF},  // zoom in: zoom_in
    {0xE8A5, 0xE89C},  // new diagram, templates: note_add
    {0xE8A9, 0xE97A},  // arrange: account_tree
    {0xE8AB, 0xE8D4},  // reverse connector: swap_horiz
    {0xE8B3, 0xE162},  // select all: select_all
    {0xE8C8, 0xE14D},  // copy: content_copy
    {0xE8DE, 0xE5DA},  // child element: subdirectory_arrow_right
    {0xE8E5, 0xE2C8},  // open: folder_open
    {0xE8F1, 0xE574},  // show/hide shapes: category
    {0xE90F, 0xE429},  // show/hide properties: tune
    {0xE946, 0xE88E},  // about: info
    {0xE9A6, 0xEA10},  // fit: fit_screen
    {0xEDE1, 0xE6B8},  // export: ios_share
    {0xF2B7, 0xE8E2},  // language: translate
    {0xF413, 0xE3BB},  // duplicate: control_point_duplicate
}};

inline constexpr std::optional<char32_t> material_glyph(char32_t windows) {
    for (const IconGlyph& g : ICON_GLYPHS) {
        if (g.windows == windows) return g.material;
    }
    return std::nullopt;
}

}  // namespace corv
