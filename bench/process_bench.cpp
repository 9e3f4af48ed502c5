// The real game as a process under the dummy drivers: the time from starting it to its first
// shown frame, and the peak memory of a run that plays a while and is ended by SIGTERM.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/budget.h"
#include "bench/probed_game.h"

namespace {

constexpr double MEMORY_GOAL_MIB = 32;

struct Run {
    bool ok = false;
    std::string said;  // what the probe wrote
    long max_rss_kib = 0;
};

long long monotonic_ns()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000000000LL + now.tv_nsec;
}

// Runs the game from the project root with the probe in the given mode; SIGTERM after
// term_after seconds unless negative.
Run run_game(const char* probe_mode, double term_after)
{
    Run run;
    char home[] = "/tmp/wobbleboom-bench-XXXXXX";
    int fds[2];
    if (!mkdtemp(home) || pipe(fds) != 0)
        return run;
    pid_t pid = fork();
    if (pid == 0) {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        exec_probed_game(fds, home, probe_mode);
    }
    close(fds[1]);
    if (term_after >= 0) {
        timespec pause = {static_cast<time_t>(term_after),
                          static_cast<long>((term_after - static_cast<time_t>(term_after)) * 1e9)};
        nanosleep(&pause, nullptr);
        kill(pid, SIGTERM);
    }
    char buf[256];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0)
        run.said.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    rusage usage{};
    while (wait4(pid, &status, 0, &usage) < 0) {
    }
    std::string rc = std::string(home) + "/.wobbleboomrc";
    unlink(rc.c_str());
    rmdir(home);
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && !run.said.empty();
    run.max_rss_kib = usage.ru_maxrss;
    return run;
}

// loading_ms: the part before main, spent starting the process and loading the libraries.
void BM_StartUpToFirstFrame(benchmark::State& st)
{
    double total = 0, loading = 0;
    for (auto _ : st) {
        long long start = monotonic_ns();
        Run run = run_game("first-frame", -1);
        long long loaded = 0, shown = 0;
        if (!run.ok || std::sscanf(run.said.c_str(), "%lld %lld", &loaded, &shown) != 2) {
            st.SkipWithError("the game did not show a frame");
            return;
        }
        double seconds = static_cast<double>(shown - start) * 1e-9;
        st.SetIterationTime(seconds);
        total += seconds;
        loading += static_cast<double>(loaded - start) * 1e-9;
    }
    st.counters["budget_fraction"] =
        benchmark::Counter(total / FRAME_BUDGET_SECONDS, benchmark::Counter::kAvgIterations);
    st.counters["loading_ms"] = benchmark::Counter(loading * 1e3, benchmark::Counter::kAvgIterations);
}

// The counters carry the result; the time is the length of the run.
void BM_PeakMemoryOfPlay(benchmark::State& st)
{
    double seconds = static_cast<double>(st.range(0));
    long peak = 0, flips = 0;
    for (auto _ : st) {
        Run run = run_game("play", seconds);
        if (!run.ok) {
            st.SkipWithError("the game did not run to its end");
            return;
        }
        peak = run.max_rss_kib;
        flips = std::atol(run.said.c_str());
    }
    double mib = static_cast<double>(peak) / 1024.0;
    st.counters["peak_MiB"] = mib;
    st.counters["budget_fraction"] = mib / MEMORY_GOAL_MIB;
    st.counters["flips"] = static_cast<double>(flips);
}

}  // namespace

BENCHMARK(BM_StartUpToFirstFrame)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeakMemoryOfPlay)->ArgName("seconds")->Arg(12)->Iterations(1)->Unit(benchmark::kSecond);

BENCHMARK_MAIN();
