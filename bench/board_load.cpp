// A load client for wobbleboom-board (scripts/bench-board): reads of the table by some threads
// while others send games, each answer timed. Prints the reads per second and their p99, the
// sendings per second, and the proof's own time for the game sent, measured here.
//
//   board_load PORT SECONDS READERS SENDERS GAME [SEED_ENTRIES]
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include <httplib.h>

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

double proof_ms(const std::string& game)
{
    const int rounds = 20;
    auto start = Clock::now();
    for (int i = 0; i < rounds; ++i)
        prove_replay(reinterpret_cast<const std::uint8_t*>(game.data()), game.size());
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count() / rounds;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 6) {
        std::fprintf(stderr, "usage: board_load PORT SECONDS READERS SENDERS GAME [SEED_ENTRIES]\n");
        return 2;
    }
    int port = std::atoi(argv[1]);
    double seconds = std::atof(argv[2]);
    int readers = std::atoi(argv[3]), senders = std::atoi(argv[4]);
    std::string game = read_file(argv[5]);
    int seed_entries = argc > 6 ? std::atoi(argv[6]) : 0;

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
            for (int n = 0; running; ++n) {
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

    double proof = proof_ms(game);
    std::printf("reads: %.0f/s, p50 %.2f ms, p99 %.2f ms, %ld failed\n", static_cast<double>(reads.ms.size()) / seconds,
                percentile(reads.ms, 0.5), percentile(reads.ms, 0.99), reads.failed);
    std::printf("sendings: %.1f/s, p50 %.1f ms, %ld failed\n", static_cast<double>(sends.ms.size()) / seconds,
                percentile(sends.ms, 0.5), sends.failed);
    std::printf("proof of the game sent: %.2f ms on one core, so %.1f/s per core\n", proof, 1000.0 / proof);
    return 0;
}
