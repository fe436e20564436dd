/*
 * Gathers the places where a session bus may be found, then tests them apart from that, so the
 * verdict depends on the values passed in and the file system. A set address is enough by itself
 * and is not tried out; the other two places are looked at only without one.
 */
#include "platform/session_bus.h"

#include <unistd.h>

#include <filesystem>
#include <string_view>

#include "platform/env.h"

namespace corv {

namespace {

bool non_empty(const std::optional<std::string>& s) { return s && !s->empty(); }

// Empty entries are skipped: ":/usr/bin" leads to one test, of /usr/bin/dbus-launch.
bool on_path(std::string_view path, const char* program) {
    while (!path.empty()) {
        const std::size_t colon = path.find(':');
        const std::string_view folder = path.substr(0, colon);
        if (!folder.empty()) {
            const std::string candidate = std::string(folder) + "/" + program;
            if (::access(candidate.c_str(), X_OK) == 0) return true;
        }
        if (colon == std::string_view::npos) break;
        path.remove_prefix(colon + 1);
    }
    return false;
}

}  // namespace

SessionBusPlaces session_bus_places() {
    return {env_var("DBUS_SESSION_BUS_ADDRESS"), env_var("XDG_RUNTIME_DIR"), env_var("PATH")};
}

bool session_bus_reachable(const SessionBusPlaces& places) {
    if (non_empty(places.address)) return true;
    // With an error code, a socket path that cannot be examined counts as absent instead of
    // throwing.
    std::error_code ec;
    if (non_empty(places.runtime_dir) &&
        std::filesystem::is_socket(std::filesystem::path(*places.runtime_dir) / "bus", ec))
        return true;
    return places.path && on_path(*places.path, "dbus-launch");
}

}  // namespace corv
