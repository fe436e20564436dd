#pragma once
// Sharing out independent pieces of work among threads.

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "model/worker_pool.h"

namespace corv {

// As many threads as the machine runs at once, up to 8.
inline unsigned worker_threads() { return std::clamp(std::thread::hardware_concurrency(), 1u, 8u); }

// Runs job(k) for every k in [0, count) on up to `threads` threads, the
// calling one among them, each taking the next piece left; returns when all
// are done. The other threads come from a pool kept for the whole process;
// when it has none to give the calling one does it all. A job may itself
// call run_pieces. The first exception a job throws is thrown again here
// once every thread has stopped; the pieces not yet begun are then skipped.
template <class Job>
void run_pieces(std::size_t count, unsigned threads, Job&& job) {
    if (count <= 1 || threads <= 1) {
        for (std::size_t k = 0; k < count; ++k) job(k);
        return;
    }
    std::atomic<std::size_t> next{0};
    std::mutex failed;
    std::exception_ptr error;
    auto work = [&] {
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
    const std::size_t helpers = std::min<std::size_t>(threads, count) - 1;
    share_work(static_cast<unsigned>(helpers), [](void* w) { (*static_cast<decltype(work)*>(w))(); }, &work);
    if (error) std::rethrow_exception(error);
}

// Runs job(k) for every k in [0, count) on threads of its own, taken in
// order of k, while its owner takes the results in that order: wait(k)
// returns once piece k is done, running pieces itself while it would wait
// for one not begun (so that it finishes even without threads). Destroying
// it skips the pieces not begun and waits for the others. `job` must not
// throw.
template <class Job>
class PieceRunner {
public:
    PieceRunner(std::size_t count, unsigned threads, Job job)
        : count_(count), job_(std::move(job)), done_(std::make_unique<std::atomic<bool>[]>(count)) {
        try {
            for (std::size_t i = 0; i < std::min<std::size_t>(threads, count); ++i)
                workers_.emplace_back([this] {
                    while (run_next()) {
                    }
                });
        } catch (const std::system_error&) {
            // Fewer threads: wait() runs what is left.
        }
    }
    ~PieceRunner() {
        next_.store(count_);
        for (std::thread& t : workers_) t.join();
    }
    PieceRunner(const PieceRunner&) = delete;
    PieceRunner& operator=(const PieceRunner&) = delete;

    void wait(std::size_t k) {
        while (!done_[k].load(std::memory_order_acquire))
            if (!run_next()) done_[k].wait(false, std::memory_order_acquire);
    }

private:
    bool run_next() {
        const std::size_t k = next_.fetch_add(1);
        if (k >= count_) return false;
        job_(k);
        done_[k].store(true, std::memory_order_release);
        done_[k].notify_all();
        return true;
    }

    std::size_t count_;
    Job job_;
    std::unique_ptr<std::atomic<bool>[]> done_;
    std::atomic<std::size_t> next_{0};
    std::vector<std::thread> workers_;
};

}  // namespace corv
