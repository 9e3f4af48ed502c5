#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/replay_size.h"

// One game as a replay file holds it: where the random source stood when the game began, what
// the player did in each frame (a frame is one emptying of the event queue, in any of the game's
// loops), how the game ended, and its end for checking: score, level, frames and a check word of
// the play state every CHECKPOINT_FRAMES frames. The format is written down in docs/replays.md.

// Changes whenever a change to the game would make an old replay play differently.
constexpr int RULES_VERSION = 1;
constexpr int REPLAY_FORMAT = 1;
constexpr int CHECKPOINT_FRAMES = 256;

enum class ReplayEventKind : std::uint8_t { KEY_DOWN, KEY_UP, MOTION, BUTTON_DOWN, BUTTON_UP, QUIT };

struct ReplayEvent {
    int frame;  // from 1
    ReplayEventKind kind;
    int code;  // the key's symbol, the pointer's x or the button
    int mod;   // the key's modifiers
    bool operator==(const ReplayEvent& o) const
    {
        return frame == o.frame && kind == o.kind && code == o.code && mod == o.mod;
    }
};

enum class GameEnd : std::uint8_t { LEFT = 0, QUIT = 1 };  // ESC back to the titles, or quit

struct Replay {
    std::uint32_t seed = 0;
    std::vector<ReplayEvent> events;  // in the order they came
    GameEnd end = GameEnd::LEFT;
    int score = 0;
    int level = 1;
    int frames = 0;
    std::vector<std::uint16_t> checkpoints;  // after frames CHECKPOINT_FRAMES, 2 * CHECKPOINT_FRAMES, ...
};

std::vector<std::uint8_t> encode_replay(const Replay& replay);
// The CRC-32 that closes a file, over everything before it.
std::uint32_t replay_check_sum(const std::uint8_t* data, std::size_t size);
// False with a one-line reason in `why` when the bytes are no replay this game can play exactly.
bool decode_replay(const std::uint8_t* data, std::size_t size, Replay& replay, std::string& why);
// The score a replay file says it reached, or -1; enough of it to tell, even of another rules version.
int replay_file_score(const std::uint8_t* data, std::size_t size);
