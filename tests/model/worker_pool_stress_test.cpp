// The pool woken after idle periods of every length, from several threads
// at once: from calls back to back, through the pool threads' spinning
// (about 50 µs) and their falling asleep, to long sleeps. Every call must
// end with every piece run once. A lost wake-up cannot keep a caller
// waiting for its pieces (it works through them itself), but one that kept
// it waiting for a helper to leave would hang here; a watchdog then fails
// the test instead of hanging the suite.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <thread>
#include <vector>

#include "model/run_pieces.h"

namespace corv {
namespace {

using namespace std::chrono_literals;

constexpr auto PATIENCE = 60s;  // far beyond the test's few seconds on any loaded machine
constexpr int CALLERS = 4;
constexpr int ROUNDS = 8;

// Idle periods, µs: none, around the threads' spinning, and up to 40 ms.
constexpr int IDLE_US[] = {0,   0,   1,   5,    10,   20,   30,   40,   45,    50,    55,    60,   80,
                           100, 150, 200, 300,  500,  700,  1000, 1500, 2000,  3000,  5000,  8000,
                           10000, 15000, 20000, 30000, 40000};

struct Progress {
    std::atomic<long> calls{0};
    std::atomic<int> finished{0};
    std::atomic<int> wrong{0};
};

// One call of `count` pieces on up to 8 threads, sometimes with a call
// inside each piece; false when a piece did not run exactly once.
bool one_call(std::size_t count, bool nested) {
    std::vector<std::atomic<int>> runs(count * (nested ? 3 : 1));
    run_pieces(count, 8, [&](std::size_t k) {
        if (!nested) {
            runs[k].fetch_add(1);
            return;
        }
        run_pieces(3, 4, [&](std::size_t j) { runs[k * 3 + j].fetch_add(1); });
    });
    return std::all_of(runs.begin(), runs.end(), [](const std::atomic<int>& r) { return r.load() == 1; });
}

void caller(unsigned seed, Progress& progress) {
    std::mt19937 rng(seed);
    std::vector<int> idle(std::begin(IDLE_US), std::end(IDLE_US));
    for (int round = 0; round < ROUNDS; ++round) {
        std::shuffle(idle.begin(), idle.end(), rng);
        for (const int us : idle) {
            // A little jitter, so that the callers' wakes meet the pool in
            // every state.
            const int jittered = us + static_cast<int>(rng() % static_cast<unsigned>(us / 5 + 1));
            if (jittered > 0) std::this_thread::sleep_for(std::chrono::microseconds(jittered));
            const int burst = 1 + static_cast<int>(rng() % 3);
            for (int b = 0; b < burst; ++b) {
                const std::size_t count = std::size_t{2} + rng() % 40;
                if (!one_call(count, rng() % 4 == 0)) progress.wrong.fetch_add(1);
                progress.calls.fetch_add(1);
            }
        }
    }
    progress.finished.fetch_add(1);
}

TEST(WorkerPoolStress, CallsAfterIdlePeriodsOfEveryLengthAlwaysEnd) {
    Progress progress;
    std::vector<std::thread> callers;
    for (int c = 0; c < CALLERS; ++c) callers.emplace_back(caller, 17u + static_cast<unsigned>(c), std::ref(progress));

    const auto until = std::chrono::steady_clock::now() + PATIENCE;
    while (progress.finished.load() < CALLERS) {
        if (std::chrono::steady_clock::now() > until) {
            // The callers are stuck inside the pool and cannot be joined.
            std::fprintf(stderr, "worker pool hangs: %d of %d callers finished after %ld calls\n",
                         progress.finished.load(), CALLERS, progress.calls.load());
            std::fflush(stderr);
            std::_Exit(1);
        }
        std::this_thread::sleep_for(1ms);
    }
    for (std::thread& t : callers) t.join();
    EXPECT_EQ(progress.wrong.load(), 0);
    EXPECT_GE(progress.calls.load(), long{CALLERS} * ROUNDS * static_cast<long>(std::size(IDLE_US)));
}

}  // namespace
}  // namespace corv
