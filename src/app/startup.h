#pragma once
// Start-up: from the process start to a running window with a fully
// initialised AppState.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "app/app_state.h"
#include "app/settings.h"
#include "platform/window_shell.h"

namespace corv {

inline constexpr float WINDOW_WIDTH = 1360.0f;  // points
inline constexpr float WINDOW_HEIGHT = 840.0f;
inline constexpr float WINDOW_MIN_WIDTH = 860.0f;
inline constexpr float WINDOW_MIN_HEIGHT = 520.0f;

// The file named on the command line: after the program path, the first
// argument that is shorter than two characters or does not begin with "--";
// the "--" arguments before it and everything after it are ignored. When
// that argument is not valid UTF-8 there is no file: it is never opened.
std::optional<std::filesystem::path> command_line_file(std::span<const std::string_view> args);

// The language byte: the setting when there is one (De 0, En 1), else German
// (0) for a German session language and English (1) otherwise.
std::uint8_t ui_lang_for(std::optional<Lang> setting, bool system_german);

// The window's options: name, title and id "Corvanelle", 1360 x 840 points,
// at least 860 x 520, files may be dropped, the logo as icon when it decodes.
WindowOptions window_options();

// What the program says when its window cannot be opened, in the UI language.
std::string shell_failure_text(const ShellFailure& failure);

// Builds the application state: fonts, theme and style, settings, the logo
// texture and every start value.
std::unique_ptr<AppState> app_new(CreationContext& creation, std::optional<std::filesystem::path> file);

// The application object the shell drives, around app_new's state.
std::unique_ptr<AppObject> create_app(CreationContext& creation, std::optional<std::filesystem::path> file);

// The whole program: command line, scale awareness, language, the window.
// Returns the process's exit status.
int run_program(int argc, char** argv);

}  // namespace corv
