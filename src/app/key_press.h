#pragma once
// One canvas key taken from the raw input before the toolkit saw it.

#include <cstdint>

namespace corv {

// The keys the canvas takes from the toolkit, by codes of their own: the
// toolkit's key list has no F2.
enum class CanvasKey : std::uint8_t { Tab, Enter, ArrowDown, ArrowLeft, ArrowRight, ArrowUp, Delete, F2 };

struct KeyPress {
    std::uint8_t key = 0;  // a CanvasKey
    bool alt = false;
    bool ctrl = false;
    bool shift = false;
    bool mac_cmd = false;  // always false here
    bool command = false;  // the shortcut modifier: Ctrl
    bool operator==(const KeyPress&) const = default;

    CanvasKey canvas_key() const { return static_cast<CanvasKey>(key); }
};

}  // namespace corv
