// What a call of run_pieces costs beyond its work: trivial pieces back to
// back, a call after the threads had time to fall asleep (as between
// painted frames), and about a millisecond of work in eight pieces. Each
// against threads started for the call alone, as a reference.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <thread>
#include <vector>

#include "model/run_pieces.h"

namespace corv {
namespace {

// The reference: threads started for each call and joined at its end.
template <class Job>
void run_on_new_threads(std::size_t count, unsigned threads, Job&& job) {
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t k; (k = next.fetch_add(1, std::memory_order_relaxed)) < count;) job(k);
    };
    std::vector<std::thread> workers;
    for (std::size_t i = 1; i < std::min<std::size_t>(threads, count); ++i) workers.emplace_back(work);
    work();
    for (std::thread& t : workers) t.join();
}

// A fixed amount of arithmetic the compiler cannot fold away.
std::uint64_t churn(std::uint64_t seed, unsigned steps) {
    for (unsigned i = 0; i < steps; ++i) seed = seed * 6364136223846793005u + 1442695040888963407u;
    return seed;
}

// Steps of churn() that take about a millisecond here, measured once.
unsigned millisecond_steps() {
    static const unsigned steps = [] {
        constexpr unsigned TRIAL = 1u << 24;
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(churn(1, TRIAL));
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        return static_cast<unsigned>(TRIAL * 1e-3 / seconds);
    }();
    return steps;
}

template <bool Pool>
void call(std::size_t count, unsigned threads, auto&& job) {
    if constexpr (Pool)
        run_pieces(count, threads, job);
    else
        run_on_new_threads(count, threads, job);
}

template <bool Pool>
void BM_TrivialPieces(benchmark::State& state) {
    std::vector<std::uint64_t> out(8 * 16);
    const auto job = [&](std::size_t k) { out[k * 16] += k; };
    call<Pool>(8, 8, job);
    for (auto _ : state) {
        call<Pool>(8, 8, job);
        benchmark::ClobberMemory();
    }
}

// Times each call alone, 2 ms after the last, long after the pool's threads
// stopped looking for work. Only the calls count towards the benchmark's
// time, so left to itself it would sleep through hundreds of thousands of
// iterations; AFTER_IDLE_CALLS (two seconds of sleep) are plenty.
constexpr benchmark::IterationCount AFTER_IDLE_CALLS = 1000;

template <class Call>
void time_after_idle(benchmark::State& state, Call&& one_call) {
    for (auto _ : state) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        const auto start = std::chrono::steady_clock::now();
        one_call();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        benchmark::ClobberMemory();
    }
}

template <bool Pool>
void BM_TrivialPiecesAfterIdle(benchmark::State& state) {
    std::vector<std::uint64_t> out(8 * 16);
    const auto job = [&](std::size_t k) { out[k * 16] += k; };
    call<Pool>(8, 8, job);
    time_after_idle(state, [&] { call<Pool>(8, 8, job); });
}

// About 1 ms of work in eight pieces: ideally an eighth of a millisecond.
template <bool Pool>
void BM_MillisecondInEight(benchmark::State& state) {
    const unsigned threads = static_cast<unsigned>(state.range(0));
    const unsigned steps = millisecond_steps() / 8;
    std::vector<std::uint64_t> out(8 * 16);
    const auto job = [&](std::size_t k) { out[k * 16] = churn(k + out[k * 16], steps); };
    call<Pool>(8, threads, job);
    for (auto _ : state) {
        call<Pool>(8, threads, job);
        benchmark::ClobberMemory();
    }
}

// The same, 2 ms after the last call, as a painted frame's first call finds
// the threads.
template <bool Pool>
void BM_MillisecondInEightAfterIdle(benchmark::State& state) {
    const unsigned steps = millisecond_steps() / 8;
    std::vector<std::uint64_t> out(8 * 16);
    const auto job = [&](std::size_t k) { out[k * 16] = churn(k + out[k * 16], steps); };
    call<Pool>(8, 8, job);
    time_after_idle(state, [&] { call<Pool>(8, 8, job); });
}

BENCHMARK(BM_TrivialPieces<true>)->Name("BM_TrivialPieces/pool")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TrivialPieces<false>)->Name("BM_TrivialPieces/new_threads")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TrivialPiecesAfterIdle<true>)
    ->Name("BM_TrivialPiecesAfterIdle/pool")
    ->UseManualTime()
    ->Iterations(AFTER_IDLE_CALLS)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TrivialPiecesAfterIdle<false>)
    ->Name("BM_TrivialPiecesAfterIdle/new_threads")
    ->UseManualTime()
    ->Iterations(AFTER_IDLE_CALLS)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MillisecondInEight<true>)->Name("BM_MillisecondInEight/pool")->Arg(1)->Arg(8)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MillisecondInEight<false>)->Name("BM_MillisecondInEight/new_threads")->Arg(8)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MillisecondInEightAfterIdle<true>)
    ->Name("BM_MillisecondInEightAfterIdle/pool")
    ->UseManualTime()
    ->Iterations(AFTER_IDLE_CALLS)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MillisecondInEightAfterIdle<false>)
    ->Name("BM_MillisecondInEightAfterIdle/new_threads")
    ->UseManualTime()
    ->Iterations(AFTER_IDLE_CALLS)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace corv

BENCHMARK_MAIN();
