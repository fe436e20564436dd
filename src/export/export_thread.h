#pragma once
// The one thread every render runs on. The text layout finds fonts through
// its thread's default font map; this thread's map holds the export fonts,
// and every other thread (the dialogs' included) keeps the system's. Large
// renders share their work with helper threads whose maps hold the same fonts.

#include <cstddef>
#include <functional>

namespace corv {

// Runs `job` on the export thread and returns when it has finished. The
// caller waits; jobs run one after another in the order they came. Not to
// be called from a job.
void run_on_export_thread(const std::function<void()>& job);

// True on the export thread and on its helpers.
bool on_export_thread();

// How many threads share a render: the export thread and its helpers.
std::size_t render_thread_count();

// Runs part(0) .. part(count - 1) on the export thread and its helpers, any
// part on any of them, and returns when all have finished. Only from a job
// on the export thread; a part must not throw.
void run_render_parts(std::size_t count, const std::function<void(std::size_t)>& part);

}  // namespace corv
