// The replay reader on arbitrary bytes: it refuses in one line or reads a replay that writes back
// as the very same bytes, so nothing it accepts is read two ways.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "replay/replay_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Replay replay;
    std::string why;
    bool read = decode_replay(data, size, replay, why);
    int score = replay_file_score(data, size);
    if (!read) {
        if (why.empty() || why.find('\n') != std::string::npos) {
            std::fprintf(stderr, "refused without one line of reason: '%s'\n", why.c_str());
            std::abort();
        }
        return 0;
    }
    std::vector<std::uint8_t> again = encode_replay(replay);
    if (again != std::vector<std::uint8_t>(data, data + size) || score != replay.score) {
        std::fprintf(stderr, "a replay read from %zu bytes writes back as %zu other bytes\n", size, again.size());
        std::abort();
    }
    return 0;
}
