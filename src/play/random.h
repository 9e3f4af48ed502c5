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
// random_draw, random_seed and RandomLeap change it.
namespace random_detail {
extern std::uint32_t state;
}

inline std::uint32_t random_state() { return random_detail::state; }

// Moves the sequence on by a fixed number of draws at once, for draws whose numbers nothing
// uses: xorshift is linear in its state's bits, so `draws` steps are one 32 by 32 bit matrix,
// applied a byte of the state at a time.
class RandomLeap {
public:
    explicit RandomLeap(int draws);
    void take() const
    {
        std::uint32_t s = random_detail::state;
        random_detail::state = bytes_[0][s & 0xffu] ^ bytes_[1][(s >> 8) & 0xffu] ^
                               bytes_[2][(s >> 16) & 0xffu] ^ bytes_[3][s >> 24];
    }

private:
    std::uint32_t bytes_[4][256];
};

// xorshift32; never seeded from the clock, so every run starts the same way.
inline int random_draw()
{
    std::uint32_t& state = random_detail::state;
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<int>(state >> 1);
}
