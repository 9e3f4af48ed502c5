#include "play/random.h"

namespace {

// xorshift32; never seeded from the clock, so every run starts the same way.
std::uint32_t state = 2463534242u;

}  // namespace

int random_draw()
{
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<int>(state >> 1);
}

void random_seed(std::uint32_t seed) { state = seed ? seed : 2463534242u; }
