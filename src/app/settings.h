#pragma once
// The user settings, their file "settings.json" in the settings folder, and
// the recent-files list.

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/result.h"

namespace corv {

enum class Lang : std::uint8_t { De, En };
inline constexpr std::array<std::string_view, 2> LANG_NAMES = {"De", "En"};

// The order is the format's index in the export tables.
enum class Format : std::uint8_t { Png, Jpg, Webp, Bmp, Tiff, Svg, Pdf, Drawio };
inline constexpr std::size_t FORMAT_COUNT = 8;
inline constexpr std::array<std::string_view, FORMAT_COUNT> FORMAT_NAMES = {
    "Png", "Jpg", "Webp", "Bmp", "Tiff", "Svg", "Pdf", "Drawio"};

inline constexpr std::size_t RECENT_LIMIT = 10;

// Field order is the key order of the file and the element order of its
// array form.
struct Settings {
    std::optional<Lang> lang;  // absent: follow the system language
    std::vector<std::filesystem::path> recent;  // most recent first
    Format export_format = Format::Png;
    float export_scale = 2.0f;
    bool export_transparent = false;
    std::optional<std::filesystem::path> export_dir;
    bool grid = true;
    bool snap = true;
    bool show_library = true;
    bool show_props = true;

    // Paths compare byte by byte here (not as paths), so that any change of
    // spelling is written to the file.
    bool operator==(const Settings& other) const;
};

// The folder that holds "settings.json". Creates nothing, cannot fail.
std::filesystem::path settings_folder();
std::filesystem::path settings_file_path();

// Where the settings folder lies for a given environment: APPDATA (when set
// and valid UTF-8), else $XDG_CONFIG_HOME/Corvanelle or ~/.config/Corvanelle,
// else the temporary folder; "Corvanelle" below APPDATA and the temporary folder.
struct SettingsEnv {
    std::optional<std::string> appdata;
    std::optional<std::string> xdg_config_home;
    std::optional<std::string> home;
    std::filesystem::path temp;
};
std::filesystem::path settings_folder_in(const SettingsEnv& env);

// The settings file's values, or every default when it is missing,
// unreadable or invalid in any part. Never reports an error.
Settings load_settings();
Settings load_settings_from(const std::filesystem::path& file);

// The read form of the file; the error names the first fault and its place.
Result<Settings> settings_from_json(std::string_view text);

// The written form: all ten keys, pretty-printed. Paths that are not valid
// UTF-8 cannot be written as JSON text: such recent entries are left out and
// such an export folder is written as null.
std::string settings_to_json(const Settings& settings);

// Writes the file whole (temporary file, then rename), creating the folder.
Result<void> write_settings(const Settings& settings);
Result<void> write_settings_to(const std::filesystem::path& file, const Settings& settings);

// Puts `path`, made absolute, at the front of the list, without any entry
// equal to it as a path, keeping at most RECENT_LIMIT entries.
void add_recent_file(std::vector<std::filesystem::path>& recent, const std::filesystem::path& path);

// The form a recent entry keeps: absolute against the working folder, so
// that it leads to the file from any other, and lexically normal. A path
// the working folder cannot be had for stays relative.
std::filesystem::path recent_entry(const std::filesystem::path& path);

// Compares as paths, component by component: '/' and '\' are the same
// separator, repeated separators, "." components and a trailing separator
// do not count, names compare exactly (no case folding).
bool same_path(const std::filesystem::path& a, const std::filesystem::path& b);

}  // namespace corv
