#pragma once
#include <cstdint>

// The game's one random source: every draw of the rules comes from here, in the order the rules
// take them. A small generator of our own, so the pictures are the same on every C library and
// tests can seed it. Draws are never negative.
int random_draw();
void random_seed(std::uint32_t seed);
