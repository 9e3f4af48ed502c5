#pragma once
#include <cstdint>

// The game's one random source: every draw of the rules comes from here, in the order the rules
// take them. A small generator of our own, so the pictures are the same on every C library and
// tests can seed it. Draws are never negative.
int random_draw();
void random_seed(std::uint32_t seed);
// Where the sequence stands: random_seed of it draws the same numbers again (a replay starts so).
std::uint32_t random_state();

// The generator's state, kept here so the burst's 100000 draws a frame can be inlined; only
// random_draw and random_seed change it.
namespace random_detail {
extern std::uint32_t state;
}

inline std::uint32_t random_state() { return random_detail::state; }

// xorshift32; never seeded from the clock, so every run starts the same way.
inline int random_draw()
{
    std::uint32_t& state = random_detail::state;
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<int>(state >> 1);
}
