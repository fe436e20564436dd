#pragma once
// The row of controls across the top of the window: the main-menu button,
// the file commands, undo and redo, the add buttons with their count,
// arranging, and the two side-panel switches at the right end.

#include <cstdint>

#include "app/app_state.h"

namespace corv {

// From this row width on, the buttons show their label beside the glyph.
inline constexpr float TOOLBAR_LABEL_MIN_WIDTH = 1180.0f;
inline constexpr std::uint32_t ADD_COUNT_MAX = 50;
// The toolkit id of the main-menu popup.
inline constexpr const char* MAIN_MENU_POPUP = "##main_menu";

// Draws the toolbar into the current row, from the cursor to `row_right`.
void toolbar(AppState& app, float row_right);
// The toolbar in the top bar's row.
void toolbar(AppState& app);

// Right-aligned at `right`, centred on the row band: the switches of the
// shape library and the properties panel.
void panel_toggles(bool& show_library, bool& show_props, float right, float top, float height);

// The text of a toolbar add button for the document's kind; null when the
// kind has no such button (the child button of a timeline).
const char* add_button_label(DiagramKind kind, bool child);

}  // namespace corv
