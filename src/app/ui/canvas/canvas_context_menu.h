#pragma once
// The body of the canvas's context menu: the items for the selected
// connector, for the selected elements, or for the empty canvas, each
// running its command when clicked.

#include <string>
#include <vector>

#include "app/app_state.h"

namespace corv {

inline constexpr float CONTEXT_MENU_MIN_WIDTH = 230.0f;

enum class MenuCommand : unsigned char {
    EditLabel,
    ReverseEdge,
    EditText,
    AddSibling,
    AddChild,
    Copy,
    Duplicate,
    BringToFront,
    SendToBack,
    Delete,
    Paste,
    SelectAll,
    AutoLayout,
    CopyImage,
    Separator,
};

struct MenuItem {
    MenuCommand command = MenuCommand::Separator;
    char32_t icon = 0;
    std::string label;  // in the current language
};

// The items for what is selected now, separators included.
std::vector<MenuItem> context_menu_items(const AppState& app);

// Runs the item's command.
void run_menu_command(AppState& app, MenuCommand command);

// Swaps the ends of the selected connector, recorded like a property change
// (no undo step when nothing changed, one per held pointer press).
void reverse_selected_edge(AppState& app, bool button_held);

// Draws the items into the open menu; true when a command ran (the menu
// then closes).
bool canvas_context_menu(AppState& app);

}  // namespace corv
