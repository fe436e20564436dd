#pragma once
// One canvas key taken from the raw input before the toolkit saw it.

#include <cstdint>

namespace corv {

struct KeyPress {
    std::uint8_t key = 0;  // the toolkit's key code: Tab, Enter, an arrow, Delete or F2
    bool alt = false;
    bool ctrl = false;
    bool shift = false;
    bool mac_cmd = false;  // always false here
    bool command = false;  // the shortcut modifier: Ctrl
    bool operator==(const KeyPress&) const = default;
};

}  // namespace corv
