#pragma once
// Makes the process aware of each monitor's scale.

namespace corv {

// True when the process is (now) per-monitor scale aware. X11 has no process
// switch for this: the window system reports each window's content scale,
// so there is nothing to set and the answer is always true.
bool make_process_dpi_aware();

}  // namespace corv
