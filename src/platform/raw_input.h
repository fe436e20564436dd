#pragma once
// The window's input of one frame as it came from the window system, before
// the toolkit sees it. The raw-input hook may remove events.

#include <filesystem>
#include <variant>
#include <vector>

namespace corv {

namespace raw {

// GLFW key codes and actions (GLFW_PRESS, GLFW_RELEASE, GLFW_REPEAT).
// `key` follows the keyboard layout: a printable key is the key of the
// character it types (Z on a German keyboard's Z key, not Y);
// `physical` is the key's position on a US keyboard.
struct Key {
    int key = 0;
    int physical = 0;
    int scancode = 0;
    int action = 0;
    int mods = 0;
};
struct Text {
    unsigned codepoint = 0;
};
struct MouseButton {
    int button = 0;
    int action = 0;
    int mods = 0;
};
struct Scroll {
    double dx = 0.0, dy = 0.0;
};
struct CursorEnter {
    bool entered = false;
};
struct Focus {
    bool focused = false;
};

}  // namespace raw

using RawEvent = std::variant<raw::Key, raw::Text, raw::MouseButton, raw::Scroll, raw::CursorEnter, raw::Focus>;

struct RawInput {
    std::vector<RawEvent> events;  // in arrival order
    std::vector<std::filesystem::path> dropped_files;
};

}  // namespace corv
