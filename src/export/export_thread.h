#pragma once
// The one thread every render runs on. The text layout finds fonts through
// its thread's default font map; this thread's map holds the export fonts,
// and every other thread (the dialogs' included) keeps the system's.

#include <functional>

namespace corv {

// Runs `job` on the export thread and returns when it has finished. The
// caller waits; jobs run one after another in the order they came. Not to
// be called from a job.
void run_on_export_thread(const std::function<void()>& job);

// True on the export thread.
bool on_export_thread();

}  // namespace corv
