/*
 * Runs the window's housekeeping once per frame, each step comparing wanted with current state and
 * acting only on a difference. Closing spans several frames: close_step cancels the request and
 * parks a Quit command, running that command sets quit_confirmed, and a later close_step closes
 * the window. Settings and title are compared with the copies kept in AppState, so an idle frame
 * writes no file and sets no title.
 */
#include "app/frame_logic.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

#include "app/document_name.h"
#include "app/file_commands.h"
#include "model/utf8.h"
#include "platform/clipboard.h"

namespace corv {

namespace {

bool same_optional_path(const std::optional<std::filesystem::path>& a, const std::optional<std::filesystem::path>& b) {
    // Two absent paths are equal, one absent path differs from a present one, and same_path is
    // reached only when both exist.
    if (!a || !b) return !a && !b;
    return same_path(*a, *b);
}

void first_frame_step(AppState& app, FrameContext& frame) {
    if (app.first_frame_done) return;
    // Set before the early returns, so a missing or unusable value is not looked at again in later
    // frames.
    app.first_frame_done = true;
    const char* text = std::getenv("CORVANELLE_PPP");
    if (!text || !is_valid_utf8(text)) return;
    const std::optional<float> ppp = parse_ppp(text);
    if (!ppp) return;
    // The variable gives the final pixels per point, while the window takes a factor on top of its
    // native scale: 3 on a display with 2 native pixels per point gives a zoom of 1.5.
    const float zoom = *ppp / frame.native_pixels_per_point();
    if (zoom != frame.zoom_factor()) frame.set_zoom_factor(zoom);
}

void close_step(AppState& app, FrameContext& frame) {
    // The same condition as in request_file_command: an unmodified or empty document lets the
    // close request go through untouched.
    if (frame.close_requested() && !app.quit_confirmed && app.modified && !app.doc.nodes.empty()) {
        frame.cancel_close();
        app.pending = FileCommand{file_command::Quit{}};
    }
    if (app.quit_confirmed) frame.close_window();
}

void dropped_files_step(AppState& app, FrameContext& frame) {
    // Only the first item with a path counts.
    const std::vector<std::filesystem::path>& dropped = frame.dropped_files();
    const auto first = std::find_if(dropped.begin(), dropped.end(), [](const auto& p) { return !p.empty(); });
    if (first == dropped.end()) return;
    // At once, or after the unsaved-changes prompt.
    request_file_command(app, FileCommand{file_command::Open{*first}});
}

void settings_step(AppState& app) {
    if (settings_equivalent(app.settings, app.saved_settings)) return;
    // A failure is dropped: the live settings stay in use, and the next
    // change tries again.
    [[maybe_unused]] const Result<void> written = write_settings(app.settings);
    // Updated even when writing failed; otherwise the write would be repeated every frame.
    app.saved_settings = app.settings;
}

void title_step(AppState& app, FrameContext& frame) {
    std::string title = window_title(app);
    if (title == app.window_title) return;
    frame.set_title(title);
    app.window_title = std::move(title);
}

}  // namespace

std::optional<float> parse_ppp(std::string_view text) {
    // A decimal number may carry a plus sign, which from_chars does not take.
    if (text.starts_with('+') && !text.substr(1).starts_with('-')) text.remove_prefix(1);
    float value = 0.0f;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // Requiring ptr to reach the end rejects trailing text: "1.5x" parses as 1.5 but stops before
    // the x.
    if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
    return value;
}

std::string window_title(const AppState& app) {
    std::string title = app.modified ? "\u2022 " : "";
    title += document_name(app);
    title += " \u2013 Corvanelle";
    return title;
}

bool settings_equivalent(const Settings& a, const Settings& b) {
    // The lists of recent files must have equal length before the loop below indexes both; their
    // order counts as well.
    if (a.export_scale != b.export_scale || a.export_transparent != b.export_transparent || a.grid != b.grid ||
        a.snap != b.snap || a.show_library != b.show_library || a.show_props != b.show_props ||
        a.lang != b.lang || a.export_format != b.export_format || a.recent.size() != b.recent.size())
        return false;
    for (std::size_t i = 0; i < a.recent.size(); ++i) {
        if (!same_path(a.recent[i], b.recent[i])) return false;
    }
    return same_optional_path(a.export_dir, b.export_dir);
}

void frame_logic(AppState& app, FrameContext& frame) {
    // Other programs ask for our clipboard content between frames.
    pump_system_clipboard();
    first_frame_step(app, frame);
    close_step(app, frame);
    dropped_files_step(app, frame);
    settings_step(app);
    // Last, so that a name or modified flag changed by the steps above shows in this frame's
    // title.
    title_step(app, frame);
}

}  // namespace corv
