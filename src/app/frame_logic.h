#pragma once
// The per-frame work that belongs to the window rather than the drawing:
// the one-time scale override, the close request, dropped files, writing
// the settings file and the window title.

#include <optional>
#include <string>
#include <string_view>

#include "app/app_state.h"
#include "platform/window_shell.h"

namespace corv {

void frame_logic(AppState& app, FrameContext& frame);

// CORVANELLE_PPP's text as a number: the whole text, no blanks around it.
std::optional<float> parse_ppp(std::string_view text);

// "• " when modified, the document name, " – Corvanelle".
std::string window_title(const AppState& app);

// The settings as the settings step compares them: paths as paths.
bool settings_equivalent(const Settings& a, const Settings& b);

}  // namespace corv
