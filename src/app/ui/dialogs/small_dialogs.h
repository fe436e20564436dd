#pragma once
// The contents of the three small dialogs: the unsaved-changes prompt, the
// error box and the about box. Each reports its answer to the host and
// changes nothing itself.

#include <optional>
#include <string>
#include <string_view>

#include "app/app_state.h"
#include "app/ui/dialogs/dialog_keys.h"
#include "app/ui/texture.h"

namespace corv {

enum class UnsavedChoice : std::uint8_t { Save, DontSave, Cancel };

inline constexpr float UNSAVED_MIN_WIDTH = 420.0f;
inline constexpr float ERROR_MIN_WIDTH = 440.0f;
inline constexpr float ABOUT_WIDTH = 380.0f;

// The maker's web site behind the about box's link.
inline constexpr std::string_view MAKER_SITE_HOST = "corvanelle.example";
inline constexpr std::string_view MAKER_SITE_ADDRESS = "https://corvanelle.example/";

// "Unsaved changes in „<name>“".
std::string unsaved_changes_line(const AppState& app);

// Enter gives Save, Escape Cancel; when both come, Cancel.
void unsaved_changes_window(const AppState& app, const DialogKeys& keys, std::optional<UnsavedChoice>& answer);

// OK, Enter or Escape close it.
void error_window(const std::string& message, const DialogKeys& keys, bool& close);

// OK or Escape close it; Enter does not.
void about_window(const std::optional<UiTexture>& logo, const DialogKeys& keys, bool& close);

}  // namespace corv
