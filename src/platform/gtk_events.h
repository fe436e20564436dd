#pragma once
// GTK's events while the window shell sleeps. GTK has a display connection
// of its own, where other programs' requests for our clipboard arrive, and
// the shell does not wait on it: without a wake they would go unanswered
// until the next key or pointer move.

#include <functional>

namespace corv {

// Once GTK's events are pumped for the first time, a thread of its own calls
// `wake` (callable from any thread) whenever GTK's connection has input that
// no pump has handled yet. Call once, on the GUI thread.
void wake_on_gtk_events(std::function<void()> wake);

// Handles GTK's pending events; GUI thread, after GTK has started.
void pump_gtk_events();

}  // namespace corv
