#pragma once
// The rows of the main menu and its submenus: a command with an icon, a
// submenu button with an icon, and the file-name text of a path.

#include <filesystem>
#include <string>
#include <string_view>

namespace corv {

// A full-width row with `icon_text` of the glyph and label in TEXT_DARK
// (no glyph when `glyph` is 0). True when clicked; the toolkit closes the
// menu around it then. Dimmed and silent inside a disabled scope.
bool menu_command(const char* name, char32_t glyph, std::string_view label, std::string_view hover = {});

// The submenu button with the same caption; true while the submenu is open
// (the caller draws its body, then calls ImGui::EndMenu).
bool menu_submenu(const char* name, char32_t glyph, std::string_view label);

// The path's file name as text, malformed bytes replaced; "" without one.
std::string file_name_text(const std::filesystem::path& path);
// The whole path as text, malformed bytes replaced.
std::string path_text(const std::filesystem::path& path);

}  // namespace corv
