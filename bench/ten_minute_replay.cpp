// Writes the ten-minute game the seek benchmarks play (replay_bench.cpp's) to a replay file, for
// the page's seek benchmark to open as a link.
//
//   wobbleboom_ten_minute_replay FILE    (from the project root)
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <vector>

#include "bench/steady_game.h"
#include "replay/proof.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: wobbleboom_ten_minute_replay FILE\n");
        return 2;
    }
    Replay replay = steady_game(TEN_MINUTES);
    if (replay.frames == 0) {
        std::fprintf(stderr, "wobbleboom_ten_minute_replay: the game could not be recorded (run from the project root)\n");
        return 1;
    }
    std::vector<std::uint8_t> bytes = encode_replay(replay);
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
        std::fprintf(stderr, "wobbleboom_ten_minute_replay: %s could not be written\n", argv[1]);
        return 1;
    }
    return 0;
}
