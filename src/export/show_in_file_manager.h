#pragma once
// Shows a written file in the desktop's file manager, selected. Best effort:
// nothing is reported when no file manager answers.

#include <filesystem>

namespace corv {

void show_in_file_manager(const std::filesystem::path& file);

}  // namespace corv
