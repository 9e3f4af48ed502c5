#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "replay/span_score.h"

// A replay proved by playing it back with the game's own rules and no pictures: whether it ends
// exactly as it records, and what the playback itself reached (never what the file claims).
//
// The rules keep their state in globals (play/play_state.h), so one process proves one replay at
// a time: calls from several threads must be serialised, and a proof must not run while a game
// plays in the same process. To prove games side by side, run proofs in a pool of processes.

constexpr int THREE_MINUTES = 11250;  // frames of 16 ms
constexpr int TEN_MINUTES = 37500;

struct Proof {
    bool exact = false;  // playable, of this rules version, ended as recorded (its end and every check word)
    std::string why;     // one line for a player when not exact
    int frames = 0, score = 0, level = 0;  // where the playback ended
    SpanScore three_minutes, ten_minutes;
};

// Reads the bytes with the game's own replay reader; any bytes at all are safe to give it.
Proof prove_replay(const std::uint8_t* bytes, std::size_t size);
