#pragma once
#include <SDL.h>

#include <functional>
#include <set>
#include <vector>

#include "replay/replay_file.h"

// One whole run of the game in virtual time: setup, the title screens and games one after
// another, shutdown. The input comes by frame (frame n is the n-th time a loop empties the
// event queue). It first names the SDL it runs on,
//   sdl <major>.<minor>.<patch>
// then, after everything that reaches the display, prints
//   show <n> frame <f> <64-bit hash of the screen's colours>[ burst]
// ("burst" for the pictures of the burst) and, as they happen, marks of what the game went through:
//   mark <f> <what>
// The game's own trace lines ("Right", "Left") come in between, as the player's terminal shows them.

enum class Mode { TITLES, GAME };

// Input for frame `frame`, delivered in the order given.
using InputSource = std::function<void(int frame, Mode mode, std::vector<SDL_Event>& events)>;

struct ReplayOptions {
    int bits = 0;  // the screen's depth; 0 keeps the screen the game's own setup opens
    bool hashes = true;
    std::set<int> dump_shows;  // shows whose pictures are written to dump_dir as show-<n>.ppm
    const char* dump_dir = nullptr;
    int max_frames = 100000;  // a run that has not quit by then is cut off and fails
    const char* keep_path = nullptr;  // where the scripted game is kept as a replay file
    const Replay* play = nullptr;     // a kept game to play instead of the script
};

// 0 when the game started, ran and quit, and every part of the game the replay is meant to
// cover was seen (or, playing a kept game, when it ended as recorded); otherwise 1, with what was
// missing on standard error.
int run_replay(const ReplayOptions& options, const InputSource& input);
