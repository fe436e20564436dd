/*
 * Collects the controls drawn while a ControlLogScope is alive; at other times the logging calls
 * return at once. The scope sets one shared pointer, through which log_control and log_control_at
 * append to the caller's log.
 */
#include "app/ui/panels/control_log.h"

#include <imgui_internal.h>

namespace corv {

namespace {
// Not owned: the log must outlive its scope. The scope's end sets this to null rather than to an
// earlier log.
ControlLog* active_log = nullptr;
}  // namespace

const LoggedControl* ControlLog::find(std::string_view name) const {
    // Searched from the back, so the latest of several equal names wins.
    for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
        if (it->name == name) return &*it;
    }
    return nullptr;
}

std::vector<std::string> ControlLog::names(std::string_view prefix) const {
    std::vector<std::string> out;
    for (const LoggedControl& c : controls_) {
        if (std::string_view(c.name).starts_with(prefix)) out.push_back(c.name);
    }
    return out;
}

ControlLogScope::ControlLogScope(ControlLog& log) { active_log = &log; }
ControlLogScope::~ControlLogScope() { active_log = nullptr; }

bool control_log_active() { return active_log != nullptr; }

void log_control(std::string_view name, std::string_view caption, std::string_view hover, bool enabled,
                 bool selected) {
    if (!active_log) return;
    // ImGui's most recent item, so the call must directly follow the control it describes.
    const ImRect r = GImGui->LastItemData.Rect;
    log_control_at(name, caption, hover, enabled, selected, r.Min, r.Max);
}

void log_control_at(std::string_view name, std::string_view caption, std::string_view hover, bool enabled,
                    bool selected, ImVec2 min, ImVec2 max) {
    if (!active_log) return;
    active_log->add(LoggedControl{std::string(name), std::string(caption), std::string(hover), enabled, selected,
                                  min, max});
}

}  // namespace corv
