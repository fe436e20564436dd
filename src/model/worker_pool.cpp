#include "model/worker_pool.h"

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace corv {
namespace {

// Beyond what any caller asks for (worker_threads() is at most 8): a careless
// request must not leave hundreds of idle threads behind.
constexpr unsigned MOST_HELPERS = 32;

// How long a pool thread that ran out of work, or a caller waiting for its
// helpers to leave, looks for the next event before sleeping. Calls often
// come in bursts (a painted frame makes one or two); catching the next one
// awake saves the wake-up, which costs as much as a small call's work.
constexpr auto SPIN = std::chrono::microseconds(50);

// Set in a child process made by fork: the pool's threads stayed with the
// parent, and its locks may be held by them forever.
constinit std::atomic<bool> forked{false};
// Set once the pool stopped at exit.
constinit std::atomic<bool> closed{false};

void pause() {
#if defined(__x86_64__) || defined(__i386__)
    _mm_pause();
#else
    std::this_thread::yield();
#endif
}

// Calls done() until it is true or SPIN has passed; returns what it last said.
template <class Done>
bool spin_until(Done done) {
    const auto until = std::chrono::steady_clock::now() + SPIN;
    for (unsigned i = 1;; ++i) {
        if (done()) return true;
        pause();
        if (i % 64 == 0 && std::chrono::steady_clock::now() > until) return done();
    }
}

// One call open for helpers; it lives on the caller's stack.
struct Call {
    void (*work)(void*);
    void* context;
    unsigned seats;  // helpers that may still join; under the pool's lock
    bool open;       // under the pool's lock
    // Helpers inside work(): changed under the pool's lock, read by the
    // caller without it. A helper's last touch of the call is lowering it.
    std::atomic<unsigned> inside{0};
    Call* next = nullptr;
};

class Pool {
public:
    Pool() {
        threads_.reserve(MOST_HELPERS);
        pthread_atfork(nullptr, nullptr, [] { forked.store(true); });
    }

    void share(unsigned helpers, void (*work)(void*), void* context) {
        helpers = std::min(helpers, MOST_HELPERS);
        if (started_.load(std::memory_order_acquire) < helpers) grow(helpers);
        Call call{work, context, helpers, true};
        unsigned sleeping;
        bool stopped;
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            stopped = stop_;
            if (!stopped) {
                call.next = calls_;
                calls_ = &call;
                seats_.fetch_add(helpers, std::memory_order_relaxed);
            }
            sleeping = sleeping_;
        }
        if (stopped) {
            work(context);
            return;
        }
        if (sleeping <= helpers)
            wake_.notify_all();
        else
            for (unsigned i = 0; i < helpers; ++i) wake_.notify_one();

        work(context);

        std::unique_lock<std::mutex> lock(mutex_);
        Call** at = &calls_;
        while (*at != &call) at = &(*at)->next;
        *at = call.next;
        seats_.fetch_sub(call.seats, std::memory_order_relaxed);
        call.seats = 0;
        call.open = false;
        if (call.inside.load(std::memory_order_acquire) == 0) return;
        lock.unlock();
        if (spin_until([&] { return call.inside.load(std::memory_order_acquire) == 0; })) return;
        lock.lock();
        left_.wait(lock, [&] { return call.inside.load(std::memory_order_acquire) == 0; });
    }

    // Lets the threads finish what they joined and end; calls made after
    // this run on their callers alone.
    void stop() {
        closed.store(true);
        // A forked child has no such threads to wait for, and their locks
        // may never be released.
        if (forked.load()) return;
        const std::lock_guard<std::mutex> growing(grow_mutex_);
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
            stopping_.store(true, std::memory_order_relaxed);
        }
        wake_.notify_all();
        for (std::thread& t : threads_) {
            // exit() called from inside a job: that thread ends with the process.
            if (t.get_id() == std::this_thread::get_id())
                t.detach();
            else
                t.join();
        }
        threads_.clear();
    }

private:
    void grow(unsigned wanted) {
        const std::lock_guard<std::mutex> growing(grow_mutex_);
        if (closed.load()) return;
        while (threads_.size() < std::min(wanted, limit_)) {
            try {
                threads_.emplace_back([this] { serve(); });
            } catch (const std::system_error&) {
                // No more threads: callers do the pieces that would have gone
                // to them, and later calls do not try again.
                limit_ = static_cast<unsigned>(threads_.size());
            }
            started_.store(static_cast<unsigned>(threads_.size()), std::memory_order_release);
        }
    }

    // Under the lock: a seat on the latest open call that has one.
    Call* take_seat() {
        for (Call* c = calls_; c != nullptr; c = c->next)
            if (c->seats > 0) {
                --c->seats;
                seats_.fetch_sub(1, std::memory_order_relaxed);
                c->inside.fetch_add(1, std::memory_order_relaxed);
                return c;
            }
        return nullptr;
    }

    void serve() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            Call* call = take_seat();
            if (call == nullptr) {
                if (stop_) return;
                lock.unlock();
                spin_until([this] {
                    return seats_.load(std::memory_order_relaxed) > 0 || stopping_.load(std::memory_order_relaxed);
                });
                lock.lock();
                call = take_seat();
                if (call == nullptr) {
                    if (stop_) return;
                    ++sleeping_;
                    wake_.wait(lock);
                    --sleeping_;
                    continue;
                }
            }
            lock.unlock();
            call->work(call->context);
            lock.lock();
            const bool waited = !call->open;
            // The caller may return, and its stack go, right after this.
            if (call->inside.fetch_sub(1, std::memory_order_release) == 1 && waited) left_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;  // pool threads wait for calls
    std::condition_variable left_;  // callers wait for their helpers to leave
    Call* calls_ = nullptr;         // open calls, latest first
    unsigned sleeping_ = 0;         // pool threads waiting on wake_
    bool stop_ = false;
    // Seats left on all open calls, and stop_, for threads looking without the lock.
    std::atomic<unsigned> seats_{0};
    std::atomic<bool> stopping_{false};

    std::mutex grow_mutex_;  // guards threads_ and limit_
    std::vector<std::thread> threads_;
    unsigned limit_ = MOST_HELPERS;
    std::atomic<unsigned> started_{0};
};

// The pool is never destroyed: a child process made by fork would wait
// forever in the destructor of a condition variable the parent's threads
// sleep on. It stays reachable, so it is no leak; only its threads are
// stopped at exit.
Pool& pool() {
    static const struct Holder {
        Pool* pool = new Pool;
        ~Holder() { pool->stop(); }
    } holder;
    return *holder.pool;
}

}  // namespace

void share_work(unsigned helpers, void (*work)(void*), void* context) {
    if (helpers == 0 || forked.load(std::memory_order_relaxed) || closed.load(std::memory_order_relaxed)) {
        work(context);
        return;
    }
    pool().share(helpers, work, context);
}

}  // namespace corv
