#pragma once
// The bodies of the main menu's two submenus: the recently opened files and
// the interface language.

#include <cstdint>

#include "app/app_state.h"

namespace corv {

// One entry per recent path (all of them), the file name as caption and the
// whole path as hover text; a click opens it under the unsaved-changes rule.
void recent_menu(AppState& app);

// "Same as Windows", "Deutsch", "English"; a click sets UI_LANG and
// Settings.lang, rebuilds the start-page samples and closes the menu.
void language_menu(AppState& app);

// The language choice itself, as a click on an entry carries it out.
void choose_language(AppState& app, std::optional<Lang> lang);

// The language byte that "Same as Windows" stands for on this system.
std::uint8_t system_ui_lang();

}  // namespace corv
