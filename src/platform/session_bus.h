#pragma once
// Whether this process can reach a D-Bus session bus, as GIO would find it:
// the address in DBUS_SESSION_BUS_ADDRESS, the bus socket in
// XDG_RUNTIME_DIR, or a bus dbus-launch starts on demand.

#include <optional>
#include <string>

namespace corv {

struct SessionBusPlaces {
    std::optional<std::string> address;      // DBUS_SESSION_BUS_ADDRESS
    std::optional<std::string> runtime_dir;  // XDG_RUNTIME_DIR
    std::optional<std::string> path;         // PATH, searched for dbus-launch
};

SessionBusPlaces session_bus_places();

bool session_bus_reachable(const SessionBusPlaces& places);

}  // namespace corv
