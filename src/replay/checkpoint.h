#pragma once
#include <cstdint>

// A word that changes with the play state (the random source, score, level, the cannon, the
// plank, the wreck): a replay that leaves the recorded game shows it at the next check.
std::uint16_t play_checkpoint();
