#include "model/worker_pool.h"

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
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
// parent.
constinit std::atomic<bool> forked{false};
// Set once the pool stopped at exit.
constinit std::atomic<bool> closed{false};

void relax() {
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
        relax();
        if (i % 64 == 0 && std::chrono::steady_clock::now() > until) return done();
    }
}

// A call open for helpers. The slots belong to the pool, not to callers, so
// that a pool thread may look at one whatever became of the call it held.
struct alignas(64) Slot {
    // OWNED while a caller holds the slot, the seats left for helpers, and
    // the helpers inside work(). A helper's last touch of the call is
    // lowering the last.
    std::atomic<std::uint32_t> state{0};
    // Set by the owner before it opens seats.
    std::atomic<void (*)(void*)> work{nullptr};
    std::atomic<void*> context{nullptr};
};

constexpr std::uint32_t OWNED = 1u << 31;
constexpr std::uint32_t SEAT = 1u << 16;
constexpr std::uint32_t SEATS = 0xffu << 16;
constexpr std::uint32_t INSIDE = 0xffu;
static_assert(MOST_HELPERS < 256);

// More calls at once than this (calls inside calls on many threads) go on
// without helpers.
constexpr unsigned SLOTS = 32;

class Pool {
public:
    Pool() {
        threads_.reserve(MOST_HELPERS);
        pthread_atfork(nullptr, nullptr, [] { forked.store(true); });
    }

    void share(unsigned helpers, void (*work)(void*), void* context) {
        helpers = std::min(helpers, MOST_HELPERS);
        if (started_.load(std::memory_order_acquire) < helpers) grow(helpers);
        Slot* const slot = started_.load(std::memory_order_acquire) > 0 ? take_slot() : nullptr;
        if (slot == nullptr) {
            work(context);
            return;
        }
        slot->work.store(work, std::memory_order_relaxed);
        slot->context.store(context, std::memory_order_relaxed);
        slot->state.store(OWNED | helpers * SEAT);
        epoch_.fetch_add(1);
        // Waking a sleeping thread costs the waker tens of microseconds: the
        // caller wakes one, and that one the others while there are seats.
        epoch_.notify_one();

        work(context);

        // No more helpers; wait for those inside to leave.
        std::uint32_t state = slot->state.load(std::memory_order_relaxed);
        while (!slot->state.compare_exchange_weak(state, state & ~SEATS, std::memory_order_acq_rel,
                                                  std::memory_order_relaxed)) {
        }
        state &= ~SEATS;
        if ((state & INSIDE) != 0) {
            spin_until([&] { return ((state = slot->state.load(std::memory_order_acquire)) & INSIDE) == 0; });
            while ((state & INSIDE) != 0) {
                slot->state.wait(state, std::memory_order_acquire);
                state = slot->state.load(std::memory_order_acquire);
            }
        }
        slot->state.store(0, std::memory_order_release);
    }

    // Lets the threads finish what they joined and end; calls made after
    // this run on their callers alone.
    void stop() {
        closed.store(true);
        // A forked child has none of the threads to wait for.
        if (forked.load()) return;
        std::vector<std::thread> threads;
        {
            // Not held while joining: a job that calls again must not wait
            // for it.
            const std::lock_guard<std::mutex> growing(grow_mutex_);
            threads.swap(threads_);
        }
        stopping_.store(true);
        epoch_.fetch_add(1);
        epoch_.notify_all();
        for (std::thread& t : threads) {
            // exit() called from inside a job: that thread ends with the process.
            if (t.get_id() == std::this_thread::get_id())
                t.detach();
            else
                t.join();
        }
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

    Slot* take_slot() {
        for (unsigned i = 0; i < SLOTS; ++i) {
            std::uint32_t free = 0;
            if (slots_[i].state.compare_exchange_strong(free, OWNED, std::memory_order_acquire,
                                                        std::memory_order_relaxed)) {
                unsigned used = used_.load();
                while (used <= i && !used_.compare_exchange_weak(used, i + 1)) {
                }
                return &slots_[i];
            }
        }
        return nullptr;
    }

    // Takes a seat on an open call and works on it; false when none has one.
    bool help() {
        const unsigned used = used_.load();
        for (unsigned i = 0; i < used; ++i) {
            Slot& slot = slots_[i];
            std::uint32_t state = slot.state.load();
            while ((state & SEATS) != 0) {
                if (!slot.state.compare_exchange_weak(state, state - SEAT + 1, std::memory_order_acquire,
                                                      std::memory_order_relaxed))
                    continue;
                if (((state - SEAT) & SEATS) != 0 || any_seats()) epoch_.notify_all();
                // Whichever call holds the slot now gave the seat: its work.
                slot.work.load(std::memory_order_relaxed)(slot.context.load(std::memory_order_relaxed));
                const std::uint32_t before = slot.state.fetch_sub(1, std::memory_order_release);
                // The slot's owner may be gone, and the slot another's, by now;
                // a wake it did not need costs it a look.
                if ((before & SEATS) == 0 && (before & INSIDE) == 1) slot.state.notify_all();
                return true;
            }
        }
        return false;
    }

    bool any_seats() const {
        const unsigned used = used_.load();
        for (unsigned i = 0; i < used; ++i)
            if ((slots_[i].state.load(std::memory_order_relaxed) & SEATS) != 0) return true;
        return false;
    }

    void serve() {
        for (;;) {
            const std::uint32_t seen = epoch_.load();
            if (help()) continue;
            if (stopping_.load()) return;
            if (spin_until([&] { return epoch_.load(std::memory_order_relaxed) != seen; })) continue;
            epoch_.wait(seen);
        }
    }

    Slot slots_[SLOTS];
    std::atomic<unsigned> used_{0};     // slots that ever held a call: the first ones
    std::atomic<std::uint32_t> epoch_{0};  // moves on with every opened call and at stop
    std::atomic<bool> stopping_{false};

    std::mutex grow_mutex_;  // guards threads_ and limit_
    std::vector<std::thread> threads_;
    unsigned limit_ = MOST_HELPERS;
    std::atomic<unsigned> started_{0};
};

// The pool is never destroyed, only its threads are stopped at exit: calls
// made later (from other objects' destructors, from threads still running)
// find it still there, and a child process made by fork has threads it
// could not join. It stays reachable, so it is no leak.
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
