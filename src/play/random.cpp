/*
 * Holds the random generator's state and reseeds it.
 */
#include "play/random.h"

std::uint32_t random_detail::state = 2463534242u;

// Xorshift would stay at zero for good, so zero selects the default.
void random_seed(std::uint32_t seed) { random_detail::state = seed ? seed : 2463534242u; }
