#pragma once
// A window manager that crashed or was replaced can leave its
// _NET_SUPPORTING_WM_CHECK property on the root window, naming a window that
// is gone. The system GLFW 3.3 then keeps its X error handler installed
// after probing that window and aborts on its next X call. Removing the
// stale property before GLFW starts is what the window manager should have
// done on exit; a live window manager's property is left alone.

#include <string>

namespace corv {

// Opens `display` (empty: DISPLAY) and removes the root window's
// _NET_SUPPORTING_WM_CHECK when the window it names does not carry the same
// property naming itself. Returns whether it removed one; a display that
// cannot be opened is left to the caller's own check.
bool clear_stale_wm_check(const std::string& display = {});

}  // namespace corv
