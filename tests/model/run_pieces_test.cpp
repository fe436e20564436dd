// Sharing pieces out among the calling thread and the process's pool:
// every piece once, the caller working through its own call, calls inside
// calls and from several threads at once, failures, and a forked child.

#include "model/run_pieces.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

namespace corv {
namespace {

using namespace std::chrono_literals;

// Long enough for any loaded machine; a fault fails the test instead of
// hanging the suite.
constexpr auto PATIENCE = 20s;

template <class Done>
bool wait_until(Done done) {
    const auto until = std::chrono::steady_clock::now() + PATIENCE;
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(100us);
    }
    return true;
}

struct Sharing {
    std::size_t count;
    unsigned threads;
};

class EveryPiece : public ::testing::TestWithParam<Sharing> {};

TEST_P(EveryPiece, RunsOnceOnAtMostTheThreadsAsked) {
    const auto [count, threads] = GetParam();
    std::vector<std::atomic<int>> runs(count);
    std::mutex seen_lock;
    std::set<std::thread::id> seen;
    std::vector<std::size_t> order;
    run_pieces(count, threads, [&](std::size_t k) {
        runs[k].fetch_add(1);
        const std::lock_guard<std::mutex> lock(seen_lock);
        seen.insert(std::this_thread::get_id());
        order.push_back(k);
    });
    for (std::size_t k = 0; k < count; ++k) ASSERT_EQ(runs[k].load(), 1) << "piece " << k;
    EXPECT_LE(seen.size(), std::max<std::size_t>(1, std::min<std::size_t>(threads, count)));
    if (threads <= 1 || count <= 1) {
        // Straight on the caller, in order.
        EXPECT_TRUE(seen.empty() || (seen.size() == 1 && *seen.begin() == std::this_thread::get_id()));
        for (std::size_t k = 0; k < order.size(); ++k) EXPECT_EQ(order[k], k);
    }
}

INSTANTIATE_TEST_SUITE_P(Sharings, EveryPiece,
                         ::testing::Values(Sharing{0, 1}, Sharing{0, 8}, Sharing{1, 8}, Sharing{5, 0}, Sharing{5, 1},
                                           Sharing{2, 2}, Sharing{3, 16}, Sharing{8, 8}, Sharing{7, 3},
                                           Sharing{1000, 8}, Sharing{100000, 8}, Sharing{500, 200}));

TEST(RunPieces, CallerWorksThroughItsOwnCall) {
    // Every piece on another thread waits for one on the calling thread: with
    // as many pieces as threads, the call ends only if the caller takes one.
    const std::thread::id caller = std::this_thread::get_id();
    std::atomic<bool> caller_ran{false};
    std::atomic<int> timed_out{0};
    run_pieces(8, 8, [&](std::size_t) {
        if (std::this_thread::get_id() == caller)
            caller_ran.store(true);
        else if (!wait_until([&] { return caller_ran.load(); }))
            timed_out.fetch_add(1);
    });
    EXPECT_TRUE(caller_ran.load());
    EXPECT_EQ(timed_out.load(), 0);
}

TEST(RunPieces, EndsWhileThePoolIsBusyElsewhere) {
    // Another thread's call holds as many pool threads as it can get until
    // this one is done.
    std::atomic<bool> release{false};
    std::atomic<int> holding{0};
    std::thread holder([&] {
        run_pieces(256, 256, [&](std::size_t) {
            holding.fetch_add(1);
            wait_until([&] { return release.load(); });
        });
    });
    ASSERT_TRUE(wait_until([&] { return holding.load() >= 2; }));
    std::this_thread::sleep_for(20ms);  // let the rest of the pool join it

    std::vector<std::atomic<int>> runs(100);
    run_pieces(runs.size(), 8, [&](std::size_t k) { runs[k].fetch_add(1); });
    release.store(true);
    holder.join();
    for (std::size_t k = 0; k < runs.size(); ++k) EXPECT_EQ(runs[k].load(), 1) << "piece " << k;
}

TEST(RunPieces, CallsInsideCallsAndFromManyThreads) {
    constexpr std::size_t OUTER = 12, INNER = 9, DEEPEST = 5;
    constexpr int CALLERS = 6, ROUNDS = 40;
    std::atomic<long> total{0};
    std::atomic<int> wrong{0};
    const auto nested = [&] {
        std::vector<std::atomic<int>> runs(OUTER * INNER * DEEPEST);
        run_pieces(OUTER, 8, [&](std::size_t i) {
            run_pieces(INNER, 8, [&](std::size_t j) {
                run_pieces(DEEPEST, 4, [&](std::size_t k) { runs[(i * INNER + j) * DEEPEST + k].fetch_add(1); });
            });
        });
        for (const std::atomic<int>& r : runs)
            if (r.load() != 1) wrong.fetch_add(1);
        total.fetch_add(static_cast<long>(runs.size()));
    };
    std::vector<std::thread> callers;
    for (int c = 0; c < CALLERS; ++c)
        callers.emplace_back([&] {
            for (int r = 0; r < ROUNDS; ++r) nested();
        });
    for (std::thread& t : callers) t.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(total.load(), long{CALLERS} * ROUNDS * OUTER * INNER * DEEPEST);
}

struct Failure {
    unsigned threads;
    std::size_t throwing_piece;
};

class FailingPiece : public ::testing::TestWithParam<Failure> {};

TEST_P(FailingPiece, IsThrownAgainAndSkipsWhatIsLeft) {
    const auto [threads, throwing] = GetParam();
    constexpr std::size_t COUNT = 2000;
    std::atomic<std::size_t> begun{0};
    const auto call = [&] {
        run_pieces(COUNT, threads, [&](std::size_t k) {
            begun.fetch_add(1);
            if (k == throwing) throw std::runtime_error("piece failed");
            std::this_thread::sleep_for(100us);
        });
    };
    EXPECT_THROW(
        {
            try {
                call();
            } catch (const std::runtime_error& e) {
                EXPECT_STREQ(e.what(), "piece failed");
                throw;
            }
        },
        std::runtime_error);
    if (threads <= 1)
        EXPECT_EQ(begun.load(), throwing + 1);
    else
        EXPECT_LT(begun.load(), COUNT / 2);

    // The pool still serves calls afterwards.
    std::vector<std::atomic<int>> runs(64);
    run_pieces(runs.size(), threads, [&](std::size_t k) { runs[k].fetch_add(1); });
    for (std::size_t k = 0; k < runs.size(); ++k) EXPECT_EQ(runs[k].load(), 1) << "piece " << k;
}

INSTANTIATE_TEST_SUITE_P(Failures, FailingPiece,
                         ::testing::Values(Failure{1, 3}, Failure{8, 0}, Failure{8, 10}, Failure{3, 40}));

TEST(RunPieces, EveryPieceThrowingGivesOneOfTheirs) {
    EXPECT_THROW(run_pieces(100, 8, [](std::size_t k) { throw static_cast<int>(k); }), int);
}

TEST(RunPieces, ManyTinyCallsInARow) {
    long sum = 0;
    std::atomic<long> pieces{0};
    for (int call = 0; call < 10000; ++call) {
        run_pieces(8, 8, [&](std::size_t k) { pieces.fetch_add(static_cast<long>(k) + 1); });
        sum += 36;
    }
    EXPECT_EQ(pieces.load(), sum);
}

// The child keeps none of the pool's threads: it must do its calls alone.
// It leaves with _exit: under LeakSanitizer the leak check at exit locks
// the allocator, which a thread of the parent may have held at the fork.
void call_and_exit_in_child() {
    std::vector<std::atomic<int>> runs(100);
    run_pieces(runs.size(), 8, [&](std::size_t k) { runs[k].fetch_add(1); });
    for (const std::atomic<int>& r : runs)
        if (r.load() != 1) _exit(1);
    _exit(0);
}

TEST(RunPiecesDeathTest, ForkedChildCallsAndExits) {
    GTEST_FLAG_SET(death_test_style, "fast");
    std::atomic<int> warm{0};
    run_pieces(64, 8, [&](std::size_t) { warm.fetch_add(1); });
    ASSERT_EQ(warm.load(), 64);
    EXPECT_EXIT(call_and_exit_in_child(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace corv
