#pragma once
// Sharing out independent pieces of work among threads.

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace corv {

// As many threads as the machine runs at once, up to 8.
inline unsigned worker_threads() { return std::clamp(std::thread::hardware_concurrency(), 1u, 8u); }

// Runs job(k) for every k in [0, count) on up to `threads` threads, the
// calling one among them, each taking the next piece left; returns when all
// are done. When no thread can be started the calling one does it all.
// The first exception a job throws is thrown again here once every thread
// has stopped; the pieces not yet begun are then skipped.
template <class Job>
void run_pieces(std::size_t count, unsigned threads, Job&& job) {
    std::atomic<std::size_t> next{0};
    std::mutex failed;
    std::exception_ptr error;
    const auto work = [&] {
        for (std::size_t k; (k = next.fetch_add(1, std::memory_order_relaxed)) < count;) {
            try {
                job(k);
            } catch (...) {
                const std::lock_guard<std::mutex> lock(failed);
                if (!error) error = std::current_exception();
                next.store(count);
            }
        }
    };
    std::vector<std::thread> workers;
    const std::size_t helpers = std::min<std::size_t>(threads, count);
    try {
        for (std::size_t i = 1; i < helpers; ++i) workers.emplace_back(work);
    } catch (const std::system_error&) {
        // Fewer threads: the pieces left over are done here.
    }
    work();
    for (std::thread& t : workers) t.join();
    if (error) std::rethrow_exception(error);
}

}  // namespace corv
