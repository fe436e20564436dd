#pragma once
// The properties panel with nothing selected: the diagram's kind, automatic
// arranging, direction, spacing and colour scheme, then the list of keyboard
// and mouse shortcuts.

#include <array>

#include "app/app_state.h"
#include "model/types.h"

namespace corv {

struct ShortcutRow {
    const char* key_de;
    const char* key_en;
    const char* text_de;
    const char* text_en;
};
extern const std::array<ShortcutRow, 12> SHORTCUT_LIST;

void diagram_settings(AppState& app);

}  // namespace corv
