#pragma once
// The desktop's file dialogs: GTK 3's native file chooser, run modally on the
// GUI thread. GTK's filter patterns are case-sensitive, so each extension
// becomes a pattern that takes any case ("corv": *.[cC][oO][rR][vV]).

#include <memory>
#include <string>
#include <string_view>

#include "platform/file_dialogs.h"

namespace corv {

// "*.[cC][oO][rR][vV]" for "corv"; characters without case stay as they are.
std::string any_case_pattern(std::string_view extension);

// Starts GTK on first use; without a display every dialog counts as cancelled.
std::unique_ptr<FileDialogs> make_gtk_file_dialogs();

}  // namespace corv
