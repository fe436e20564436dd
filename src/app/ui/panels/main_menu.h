#pragma once
// The popup behind the toolbar's menu button: file commands, the start page,
// table import, export and copying as an image, the grid settings, the
// language and the about box.

#include <string_view>

#include "app/app_state.h"

namespace corv {

inline constexpr float MAIN_MENU_MIN_WIDTH = 270.0f;

// The menu's items, drawn into the open popup; a clicked command runs in
// the same frame.
void main_menu(AppState& app);

// Save and Save as, dimmed unless `enabled`.
void menu_save_items(bool enabled, AppState& app);
// Export and Copy as image, dimmed unless `enabled`.
void menu_export_items(bool enabled, AppState& app);
// The grid and snap check boxes, dimmed unless `enabled`.
void menu_grid_items(bool enabled, bool& grid, bool& snap);

// The clipboard table import: blank text (Unicode white space only), or no
// text, is refused with the message in AppState.error.
void import_table_from_clipboard(AppState& app);

// The whole diagram as an image on the clipboard, whatever is selected; the
// selection stays as it was.
void copy_diagram_as_image(AppState& app);

// Whether the text holds nothing but Unicode white space.
bool is_blank_text(std::string_view text);

}  // namespace corv
