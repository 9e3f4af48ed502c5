/*
 * Reads kept replays from the source tree and builds short ones that the game's own proof finds
 * exact. short_game() and cut_short() end their events with ESC and pass the replay to
 * made_exact(), which encodes and proves it until the stated end agrees with the proof. Both hold
 * `proving` throughout, so tests may call them from several threads. changed() edits a replay
 * without proving it.
 */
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

namespace {

std::mutex proving;

// The game as recorded, its end made what the proof finds: exact, once it needs no check word.
std::string made_exact(Replay r, Proof* proof)
{
    // A first proof normally supplies the frames, score and level, and the next one confirms them.
    // The bytes returned are the very ones that were proved.
    for (int tries = 0; tries < 3; ++tries) {
        std::string bytes = bytes_of(r);
        Proof p = prove_replay(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        if (p.exact) {
            if (proof)
                *proof = p;
            return bytes;
        }
        r.frames = p.frames;
        r.score = p.score;
        r.level = p.level;
    }
    throw std::runtime_error("no exact game of seed " + std::to_string(r.seed));
}

}  // namespace

std::string short_game(unsigned seed)
{
    // The rules' globals: one proof at a time in the test too.
    std::lock_guard<std::mutex> lock(proving);
    Replay r;
    r.seed = seed;
    // Lies between 20 and 219: seed 1 leaves at frame 21, seed 100 at 120. Seeds 200 apart share a
    // frame but still differ in the seed stored.
    int frame = 20 + static_cast<int>(seed % 200);
    r.events.push_back({frame, ReplayEventKind::KEY_DOWN, SDLK_ESCAPE, 0});
    r.frames = frame;
    return made_exact(r, nullptr);
}

std::string cut_short(const std::string& name, int frame, Proof& proof)
{
    std::lock_guard<std::mutex> lock(proving);
    Replay r;
    std::string why;
    std::string bytes = kept_game(name);
    decode_replay(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), r, why);
    std::vector<ReplayEvent> before;
    for (const ReplayEvent& e : r.events)
        if (e.frame < frame)
            before.push_back(e);
    r.events = before;
    r.events.push_back({frame, ReplayEventKind::KEY_DOWN, SDLK_ESCAPE, 0});
    // The checkpoints were recorded for the full game and do not belong to the shortened one.
    r.checkpoints.clear();
    r.frames = frame;
    return made_exact(r, &proof);
}

std::string changed(const std::string& bytes, const std::function<void(Replay&)>& change)
{
    Replay r;
    std::string why;
    if (!decode_replay(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), r, why))
        throw std::runtime_error("not a replay: " + why);
    // The result may state something the game would not bear out; only input that cannot be
    // decoded throws.
    change(r);
    return bytes_of(r);
}

std::string sha256_of(const std::string& bytes)
{
    return sha256_hex(bytes.data(), bytes.size());
}
