#include <emscripten.h>

#include "replay/kept_games.h"

namespace {

// The page keeps the games (its storage); each goes to it as it ends (game.js).
EM_JS(void, hand_to_page, (const void* bytes, int size, int score), {
    if (Module.gameKept) Module.gameKept(bytes, size, score);
});

}  // namespace

void keep_game(const Replay& replay)
{
    std::vector<std::uint8_t> bytes = encode_replay(replay);
    hand_to_page(bytes.data(), static_cast<int>(bytes.size()), replay.score);
}

void store_kept_games() {}
