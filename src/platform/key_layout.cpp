/*
 * Renames printable keys by the character they type and falls back to the physical key otherwise.
 * On a German layout the key at the US Y position reports "z", which becomes GLFW_KEY_A + 25,
 * GLFW_KEY_Z.
 */
#include "platform/key_layout.h"

#include <GLFW/glfw3.h>

namespace corv {

int key_for_name(const char* name, int physical) {
    // Exactly one byte is accepted; a letter such as "ö" takes two in UTF-8 and keeps its physical
    // key.
    if (!name || name[0] == '\0' || name[1] != '\0') return physical;
    const char c = name[0];
    if (c >= 'a' && c <= 'z') return GLFW_KEY_A + (c - 'a');
    if (c >= 'A' && c <= 'Z') return GLFW_KEY_A + (c - 'A');
    if (c >= '0' && c <= '9') return GLFW_KEY_0 + (c - '0');
    switch (c) {
        case '\'': return GLFW_KEY_APOSTROPHE;
        case ',': return GLFW_KEY_COMMA;
        case '-': return GLFW_KEY_MINUS;
        case '.': return GLFW_KEY_PERIOD;
        case '/': return GLFW_KEY_SLASH;
        case ';': return GLFW_KEY_SEMICOLON;
        case '=': return GLFW_KEY_EQUAL;
        case '[': return GLFW_KEY_LEFT_BRACKET;
        case '\\': return GLFW_KEY_BACKSLASH;
        case ']': return GLFW_KEY_RIGHT_BRACKET;
        case '`': return GLFW_KEY_GRAVE_ACCENT;
        case '+': return GLFW_KEY_KP_ADD;  // no key of its own on a US keyboard
        default: return physical;
    }
}

int layout_key(int physical, int scancode) {
    // Keypad keys type digits too, but they keep their own names.
    const bool printable = physical >= GLFW_KEY_SPACE && physical <= GLFW_KEY_WORLD_2 && physical != GLFW_KEY_SPACE;
    // GLFW_KEY_UNKNOWN is negative and fails the range too, so its name is never looked up.
    if (!printable) return physical;
    return key_for_name(glfwGetKeyName(physical, scancode), physical);
}

}  // namespace corv
