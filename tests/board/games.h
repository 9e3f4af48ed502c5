#pragma once
#include <functional>
#include <string>

#include "replay/proof.h"
#include "replay/replay_file.h"

// Replays for the board's tests: the kept games of tests/replays, short games of any seed made
// exact by the game's own proof, and games changed after recording.

std::string kept_game(const std::string& name);  // tests/replays/NAME.wbreplay
// A game left with ESC after a few frames, exact, different for every seed; shorter than a check.
std::string short_game(unsigned seed);
// The kept game cut short: its events before `frame`, then ESC; exact, shorter than a check.
// `proof` is what the board will find in it.
std::string cut_short(const std::string& name, int frame, Proof& proof);
// The replay's bytes changed through its decoded form, written again with a good check sum.
std::string changed(const std::string& bytes, const std::function<void(Replay&)>& change);
std::string sha256_of(const std::string& bytes);
