#pragma once
// Shortcut keys follow the keyboard layout: GLFW names keys by their position
// on a US keyboard, so a printable key is renamed after the character the
// layout gives it.

namespace corv {

// The GLFW key of the character `name` (as glfwGetKeyName reports it), or
// `physical` when the name is not one character that has a key of its own.
int key_for_name(const char* name, int physical);

// `physical` renamed through the current layout.
int layout_key(int physical, int scancode);

}  // namespace corv
