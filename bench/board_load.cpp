// A load client for wobbleboom-board (scripts/bench-board): reads of the table by some threads
// while others send games, each answer timed. Prints the reads per second and their p99, the
// sendings per second, and the proof's own time for the game sent, measured here as the
// processor time of this thread (so that other work on the machine does not count).
//
//   board_load PORT SECONDS READERS SENDERS GAME [SEED_ENTRIES [READS_PER_SECOND]]
//
// With READS_PER_SECOND the readers together keep to that pace; without, each reads as fast as
// it is answered.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include <httplib.h>
#include <time.h>

#include "games.h"
#include "harness/process.h"
#include "replay/proof.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Timings {
    std::mutex mutex;
    std::vector<double> ms;
    long failed = 0;
    void add(const std::vector<double>& more, long bad)
    {
        std::lock_guard<std::mutex> lock(mutex);
        ms.insert(ms.end(), more.begin(), more.end());
        failed += bad;
    }
};

double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))];
}

double thread_cpu_ms()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The median of the rounds: the proof's processor time for one game.
double proof_ms(const std::string& game, int& frames)
{
    std::vector<double> ms;
    for (int i = 0; i < 21; ++i) {
        double start = thread_cpu_ms();
        frames = prove_replay(reinterpret_cast<const std::uint8_t*>(game.data()), game.size()).frames;
        ms.push_back(thread_cpu_ms() - start);
    }
    return percentile(ms, 0.5);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 6) {
        std::fprintf(stderr, "usage: board_load PORT SECONDS READERS SENDERS GAME [SEED_ENTRIES [READS_PER_SECOND]]\n");
        return 2;
    }
    int port = std::atoi(argv[1]);
    double seconds = std::atof(argv[2]);
    int readers = std::atoi(argv[3]), senders = std::atoi(argv[4]);
    std::string game = read_file(argv[5]);
    int seed_entries = argc > 6 ? std::atoi(argv[6]) : 0;
    double pace = argc > 7 ? std::atof(argv[7]) : 0;

    httplib::Client seeding("127.0.0.1", port);
    for (int i = 1; i <= seed_entries; ++i)
        seeding.Post("/api/games?initials=LOD", short_game(static_cast<unsigned>(i)), "application/octet-stream");

    std::atomic<bool> running{true};
    Timings reads, sends;
    std::vector<std::thread> threads;
    for (int i = 0; i < readers; ++i)
        threads.emplace_back([&, i] {
            httplib::Client c("127.0.0.1", port);
            c.set_keep_alive(true);
            c.set_tcp_nodelay(true);
            std::vector<double> ms;
            long bad = 0;
            auto every = std::chrono::duration<double>(pace > 0 ? readers / pace : 0);
            // The readers take turns, rather than all asking at once.
            auto start = Clock::now() + std::chrono::duration_cast<Clock::duration>(every * i / readers);
            for (int n = 0; running; ++n) {
                if (pace > 0)
                    std::this_thread::sleep_until(start + std::chrono::duration_cast<Clock::duration>(every * n));
                std::string path = "/api/board?span=" + std::string(n % 2 ? "10" : "3") + "&page=" + std::to_string(1 + (n + i) % 5);
                auto t = Clock::now();
                auto r = c.Get(path.c_str());
                ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t).count());
                bad += !r || r->status != 200;
            }
            reads.add(ms, bad);
        });
    for (int i = 0; i < senders; ++i)
        threads.emplace_back([&] {
            httplib::Client c("127.0.0.1", port);
            c.set_keep_alive(true);
            c.set_tcp_nodelay(true);
            c.set_read_timeout(60, 0);
            std::vector<double> ms;
            long bad = 0;
            while (running) {
                auto t = Clock::now();
                auto r = c.Post("/api/games?initials=LOD", game, "application/octet-stream");
                ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t).count());
                bad += !r || (r->status != 200 && r->status != 201);
            }
            sends.add(ms, bad);
        });
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    running = false;
    for (std::thread& t : threads)
        t.join();

    int frames = 0;
    double proof = proof_ms(game, frames);
    std::printf("reads: %.0f/s, p50 %.2f ms, p99 %.2f ms, %ld failed\n", static_cast<double>(reads.ms.size()) / seconds,
                percentile(reads.ms, 0.5), percentile(reads.ms, 0.99), reads.failed);
    std::printf("sendings: %.1f/s, p50 %.1f ms, %ld failed\n", static_cast<double>(sends.ms.size()) / seconds,
                percentile(sends.ms, 0.5), sends.failed);
    std::printf("proof of the game sent: %.2f ms of CPU for its %d frames (%.0f x real time), so %.1f/s per core\n",
                proof, frames, frames * 16.0 / proof, 1000.0 / proof);
    return 0;
}
