#include "games.h"

#include <SDL.h>

#include <mutex>
#include <stdexcept>

#include "board/digest.h"
#include "harness/process.h"
#include "replay/proof.h"

std::string kept_game(const std::string& name)
{
    return read_file(std::string(WOBBLEBOOM_SOURCE_DIR) + "/tests/replays/" + name + ".wbreplay");
}

namespace {

std::string bytes_of(const Replay& replay)
{
    std::vector<std::uint8_t> bytes = encode_replay(replay);
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace

std::string short_game(unsigned seed)
{
    // The rules' globals: one proof at a time in the test too.
    static std::mutex proving;
    std::lock_guard<std::mutex> lock(proving);
    Replay r;
    r.seed = seed;
    int frame = 20 + static_cast<int>(seed % 200);
    r.events.push_back({frame, ReplayEventKind::KEY_DOWN, SDLK_ESCAPE, 0});
    r.frames = frame;
    // The proof says where the game really ends; recorded so, it is exact.
    for (int tries = 0; tries < 3; ++tries) {
        std::string bytes = bytes_of(r);
        Proof p = prove_replay(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        if (p.exact)
            return bytes;
        r.frames = p.frames;
        r.score = p.score;
        r.level = p.level;
    }
    throw std::runtime_error("no exact short game for seed " + std::to_string(seed));
}

std::string changed(const std::string& bytes, const std::function<void(Replay&)>& change)
{
    Replay r;
    std::string why;
    if (!decode_replay(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), r, why))
        throw std::runtime_error("not a replay: " + why);
    change(r);
    return bytes_of(r);
}

std::string sha256_of(const std::string& bytes)
{
    return sha256_hex(bytes.data(), bytes.size());
}
