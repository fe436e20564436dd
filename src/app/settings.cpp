/*
 * Stores the settings as one JSON object in a per-user folder and keeps the list of recent files.
 * Loading runs from settings_file_path through read_file to settings_from_json and falls back to
 * default Settings on failure; writing makes the folder, then writes the text from
 * settings_to_json. The recent list is kept free of repeats by same_path, which compares spellings
 * cut into parts and does not look at the disk.
 */
#include "app/settings.h"

#include "model/json_reader.h"
#include "model/json_record.h"
#include "model/json_writer.h"
#include "model/utf8_valid.h"
#include "platform/atomic_file.h"
#include "platform/env.h"
#include "platform/read_file.h"

namespace corv {

namespace {

constexpr std::string_view FOLDER_NAME = "Corvanelle";
constexpr std::string_view FILE_NAME = "settings.json";

// The position here is the case number in settings_from_json, from 0 for "lang" to 9 for
// "show_props". A key added at the end needs its own case there, or it would land in the default
// and set show_props.
constexpr std::string_view SETTINGS_KEYS[] = {
    "lang", "recent", "export_format", "export_scale", "export_transparent",
    "export_dir", "grid", "snap", "show_library", "show_props"};
constexpr json::RecordInfo SETTINGS_RECORD{"Settings", SETTINGS_KEYS, 0};

// Both characters separate names on every platform, so "a/b" and "a\b" compare as the same path.
bool is_separator(char c) { return c == '/' || c == '\\'; }

bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// A path cut into what path comparison looks at.
struct PathParts {
    std::string prefix;  // "C:" or "//server/share", separators as '/'
    bool rooted = false;
    // Views into the text given to split_path, which must outlive the parts.
    std::vector<std::string_view> names;
    bool operator==(const PathParts&) const = default;
};

// Cuts the name off the front of `s` and leaves the separator in place; the result is empty when
// `s` starts with one.
std::string_view take_name(std::string_view& s) {
    std::size_t end = 0;
    while (end < s.size() && !is_separator(s[end])) ++end;
    const std::string_view name = s.substr(0, end);
    s.remove_prefix(end);
    return name;
}

// "C:/a//./b/" gives prefix "C:", rooted, and the names a and b. "C:a" is not rooted and so
// differs from "C:/a". Letter case counts, and ".." stays a name of its own.
PathParts split_path(std::string_view s) {
    PathParts parts;
    if (s.size() >= 2 && is_ascii_letter(s[0]) && s[1] == ':') {
        parts.prefix = s.substr(0, 2);
        s.remove_prefix(2);
    } else if (s.size() > 2 && is_separator(s[0]) && is_separator(s[1]) && !is_separator(s[2])) {
        s.remove_prefix(2);
        parts.prefix = "//";
        parts.prefix += take_name(s);
        parts.prefix += '/';
        // Drops the one separator between server and share; the share is empty if the text ends
        // with the server.
        if (!s.empty()) s.remove_prefix(1);
        parts.prefix += take_name(s);
        // A share always has its root: "//srv/share" and "//srv/share/" are one path.
        parts.rooted = true;
    }
    parts.rooted = parts.rooted || (!s.empty() && is_separator(s.front()));
    while (!s.empty()) {
        while (!s.empty() && is_separator(s.front())) s.remove_prefix(1);
        const std::string_view name = take_name(s);
        // Repeated or trailing separators leave empty names, which are skipped along with ".".
        if (!name.empty() && name != ".") parts.names.push_back(name);
    }
    return parts;
}

bool same_optional_path(const std::optional<std::filesystem::path>& a,
                        const std::optional<std::filesystem::path>& b) {
    if (a.has_value() != b.has_value()) return false;
    return !a || a->native() == b->native();
}

}  // namespace

// Compares the paths by their exact text, since the path type's own == takes "a//b" and "a/b" as
// equal and would miss a changed spelling.
bool Settings::operator==(const Settings& o) const {
    if (recent.size() != o.recent.size()) return false;
    for (std::size_t i = 0; i < recent.size(); ++i)
        if (recent[i].native() != o.recent[i].native()) return false;
    return lang == o.lang && export_format == o.export_format && export_scale == o.export_scale &&
           export_transparent == o.export_transparent && same_optional_path(export_dir, o.export_dir) &&
           grid == o.grid && snap == o.snap && show_library == o.show_library && show_props == o.show_props;
}

// The first usable folder wins: APPDATA, XDG_CONFIG_HOME, HOME, then the temporary folder, so
// there is a result even with no variable set. The XDG folder is already the place for
// configuration, hence ".config" is added only under HOME.
std::filesystem::path settings_folder_in(const SettingsEnv& env) {
    if (env.appdata && !env.appdata->empty() && is_valid_utf8(*env.appdata))
        return std::filesystem::path(*env.appdata) / FOLDER_NAME;
    // The XDG rules ignore relative folders; so do we, for HOME as well.
    if (env.xdg_config_home && std::filesystem::path(*env.xdg_config_home).is_absolute())
        return std::filesystem::path(*env.xdg_config_home) / FOLDER_NAME;
    if (env.home && std::filesystem::path(*env.home).is_absolute())
        return std::filesystem::path(*env.home) / ".config" / FOLDER_NAME;
    return env.temp / FOLDER_NAME;
}

std::filesystem::path settings_folder() {
    return settings_folder_in(
        SettingsEnv{env_var("APPDATA"), env_var("XDG_CONFIG_HOME"), env_var("HOME"), temp_folder()});
}

std::filesystem::path settings_file_path() { return settings_folder() / FILE_NAME; }

Result<Settings> settings_from_json(std::string_view text) {
    json::Reader r(text);
    Settings s;
    // The reader reports bad input by throwing. The catch turns that into an Error, so a
    // half-filled Settings never reaches the caller.
    try {
        json::read_record(r, SETTINGS_RECORD, [&](std::size_t i) {
            switch (i) {
            case 0:
                // A null stands for no stored language, matching what settings_to_json writes.
                if (r.read_null()) s.lang.reset();
                else s.lang = static_cast<Lang>(r.read_enum(LANG_NAMES, "Lang"));
                break;
            case 1:
                s.recent.clear();
                json::read_list(r, [&] {
                    std::string path;
                    r.read_string(path);
                    s.recent.emplace_back(std::move(path));
                });
                break;
            case 2: s.export_format = static_cast<Format>(r.read_enum(FORMAT_NAMES, "Format")); break;
            case 3: s.export_scale = r.read_f32(); break;
            case 4: s.export_transparent = r.read_bool(); break;
            case 5:
                if (r.read_null()) {
                    s.export_dir.reset();
                } else {
                    std::string path;
                    r.read_string(path);
                    s.export_dir = std::move(path);
                }
                break;
            case 6: s.grid = r.read_bool(); break;
            case 7: s.snap = r.read_bool(); break;
            case 8: s.show_library = r.read_bool(); break;
            default: s.show_props = r.read_bool(); break;
            }
        });
        r.finish();
    } catch (const json::ParseError& e) {
        return Error{json::describe(text, e)};
    }
    return s;
}

Settings load_settings_from(const std::filesystem::path& file) {
    const Result<std::string> text = read_file(file);
    // A missing file and an unreadable one are treated alike.
    if (!text) return Settings{};
    Result<Settings> settings = settings_from_json(*text);
    return settings ? std::move(settings).value() : Settings{};
}

Settings load_settings() { return load_settings_from(settings_file_path()); }

std::string settings_to_json(const Settings& s) {
    json::Writer w;
    w.begin_object();
    w.key("lang");
    // The enum's value indexes the name list and the reader casts the index back, so the enum and
    // the list must keep the same order. The same holds for FORMAT_NAMES.
    if (s.lang) w.string(LANG_NAMES[static_cast<std::size_t>(*s.lang)]);
    else w.null();
    w.key("recent");
    w.begin_array();
    // JSON text is UTF-8: a path that is not cannot be written, and a
    // repaired spelling would name another file.
    for (const std::filesystem::path& p : s.recent)
        if (is_valid_utf8(p.native())) w.string(p.native());
    w.end_array();
    w.key("export_format");
    w.string(FORMAT_NAMES[static_cast<std::size_t>(s.export_format)]);
    w.key("export_scale");
    w.f32(s.export_scale);
    w.key("export_transparent");
    w.boolean(s.export_transparent);
    w.key("export_dir");
    // A folder whose name is not UTF-8 becomes null, so it is unset after the next load.
    if (s.export_dir && is_valid_utf8(s.export_dir->native())) w.string(s.export_dir->native());
    else w.null();
    w.key("grid");
    w.boolean(s.grid);
    w.key("snap");
    w.boolean(s.snap);
    w.key("show_library");
    w.boolean(s.show_library);
    w.key("show_props");
    w.boolean(s.show_props);
    w.end_object();
    return std::move(w).finish();
}

Result<void> write_settings_to(const std::filesystem::path& file, const Settings& settings) {
    // The file's folder may not exist yet; if it cannot be made, that error is returned and
    // nothing is written.
    if (Result<void> folder = create_folder(file.parent_path()); !folder) return folder;
    return write_file_atomic(file, settings_to_json(settings));
}

Result<void> write_settings(const Settings& settings) {
    return write_settings_to(settings_file_path(), settings);
}

// Makes the path absolute and tidies it by its text alone: "/a/b/../c" becomes "/a/c", and
// symbolic links are not resolved.
std::filesystem::path recent_entry(const std::filesystem::path& path) {
    if (path.empty()) return path;
    std::error_code failed;
    std::filesystem::path full = path.is_absolute() ? path : std::filesystem::absolute(path, failed);
    // Without a current folder to build on, the path is kept as given.
    if (failed) full = path;
    return full.lexically_normal();
}

void add_recent_file(std::vector<std::filesystem::path>& recent, const std::filesystem::path& path) {
    std::filesystem::path copy = recent_entry(path);  // `path` may be one of the entries
    // Removing equal entries before the insert moves a known file to the front: adding b to [a, b,
    // c] gives [b, a, c]. Only a new file can make the list longer, and the cut below then drops
    // the last entry.
    std::erase_if(recent, [&](const std::filesystem::path& entry) { return same_path(entry, copy); });
    recent.insert(recent.begin(), std::move(copy));
    if (recent.size() > RECENT_LIMIT) recent.resize(RECENT_LIMIT);
}

bool same_path(const std::filesystem::path& a, const std::filesystem::path& b) {
    // The parts borrow from the two paths' own strings, which live through the comparison.
    return split_path(a.native()) == split_path(b.native());
}

}  // namespace corv
