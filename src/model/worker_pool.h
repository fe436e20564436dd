#pragma once
// Threads kept for the whole process that calls share their work with.

namespace corv {

// Runs work(context) on the calling thread and, while that run lasts, lets
// up to `helpers` threads of a process-wide pool run work(context) too (they
// are started when first wanted). Returns once the calling thread's run has
// returned and every pool thread that joined it has left, so `context` may
// live on the caller's stack. `work` must not throw and must return once
// there is nothing left to do, however many threads run it. A call made from
// inside `work` (or from several threads at once) is served the same way:
// each caller works through its own call, so none waits on a busy pool.
// In a child process made by fork, and once the pool has stopped at exit,
// the calling thread does it all.
void share_work(unsigned helpers, void (*work)(void*), void* context);

}  // namespace corv
