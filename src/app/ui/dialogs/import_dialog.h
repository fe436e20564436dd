#pragma once
// The import dialog: the settings of a table import on the left, the first
// rows and a live preview of the diagram on the right. The dialog host opens
// the modal window (IMPORT_DIALOG_WIDTH wide) and calls import_dialog_ui
// inside it every frame while AppState.import_dialog is set.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "app/app_state.h"

namespace corv {

inline constexpr float IMPORT_DIALOG_WIDTH = 960.0f;
inline constexpr std::size_t PREVIEW_ROWS = 12;
inline constexpr std::size_t PREVIEW_COLUMNS = 10;
inline constexpr std::size_t PREVIEW_CELL_CHARS = 28;

// Draws the dialog's body, applies this frame's changes (another sheet, the
// theme rule, the rebuilt preview) and carries out Import or Cancel. Enter
// and Escape are read only when `is_topmost`, so keys meant for a dialog
// lying over this one do not import or cancel.
void import_dialog_ui(AppState& app, bool is_topmost);

// What the window's contents hand back for one frame.
struct ImportAnswer {
    std::size_t sheet = 0;  // the chosen sheet
    bool import = false;
    bool cancel = false;
};

// The frame's changes and answer applied to the state taken out of the
// application state; `before` is the mapping as it was at the frame's start.
void apply_import_answer(AppState& app, ImportState state, const ImportMapping& before, const ImportAnswer& answer);

// "A", "Z", "AA", "AZ", "BA" ...
std::string column_letter(std::size_t index);
// One name per column: the letter and the heading, or "Spalte"/"Column" and the letter.
std::vector<std::string> import_column_names(const TableRows& rows, std::uint8_t header_rows);
const char* import_kind_explanation(DiagramKind kind);
// Nodes of role Normal: what the count beside the buttons shows.
std::size_t import_element_count(const Doc& preview);
// The first `PREVIEW_CELL_CHARS` characters of a cell.
std::string preview_cell_text(const std::string& cell);

}  // namespace corv
