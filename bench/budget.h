#pragma once
#include <benchmark/benchmark.h>

// The frame every loop paces to.
constexpr double FRAME_BUDGET_SECONDS = 0.016;

// budget_fraction: the time of one iteration over 16 ms.
inline void report_frame_budget(benchmark::State& st)
{
    st.counters["budget_fraction"] = benchmark::Counter(
        FRAME_BUDGET_SECONDS, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
