#pragma once
// The display name of the open document: the window title, the
// unsaved-changes prompt and the default file name use it.

#include <string>

#include "app/app_state.h"

namespace corv {

// The file stem of AppState.path (the name without its last extension; a
// name whose only dot is its first character is used whole), with
// unrepresentable bytes replaced; "Unbenannt" / "Untitled" without a path.
std::string document_name(const AppState& app);

}  // namespace corv
