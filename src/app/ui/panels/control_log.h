#pragma once
// What the toolbar, the menus, the library, the status bar and the start
// page added in a frame: each control's name, caption, hover text, state
// and rectangle. Nothing is recorded unless a log is being kept (tests and
// diagnostics keep one for a scope).

#include <string>
#include <string_view>
#include <vector>

#include <imgui.h>

namespace corv {

struct LoggedControl {
    std::string name;     // stable, e.g. "toolbar.save", "menu.recent.2"
    std::string caption;  // the visible label ("" for a glyph alone)
    std::string hover;    // the hover text attached ("" for none)
    bool enabled = true;
    bool selected = false;  // toggles, selectable entries and check boxes
    ImVec2 min, max;        // in points
    ImVec2 centre() const { return ImVec2((min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f); }
};

class ControlLog {
public:
    void clear() { controls_.clear(); }
    void add(LoggedControl control) { controls_.push_back(std::move(control)); }
    const std::vector<LoggedControl>& controls() const { return controls_; }
    // The last control of that name, or null.
    const LoggedControl* find(std::string_view name) const;
    // Names in the order they were added, those starting with `prefix` only.
    std::vector<std::string> names(std::string_view prefix = {}) const;

private:
    std::vector<LoggedControl> controls_;
};

// Records into `log` while alive; scopes do not nest.
class ControlLogScope {
public:
    explicit ControlLogScope(ControlLog& log);
    ~ControlLogScope();
    ControlLogScope(const ControlLogScope&) = delete;
    ControlLogScope& operator=(const ControlLogScope&) = delete;
};

bool control_log_active();

// Records the toolkit's last item under these texts when a log is kept.
void log_control(std::string_view name, std::string_view caption, std::string_view hover, bool enabled,
                 bool selected = false);
// The same for a rectangle of the caller's.
void log_control_at(std::string_view name, std::string_view caption, std::string_view hover, bool enabled,
                    bool selected, ImVec2 min, ImVec2 max);

}  // namespace corv
