/*
 * Seeds the xorshift state and builds the tables with which RandomLeap::take replaces a run of
 * draws by four lookups.
 */
#include "play/random.h"

std::uint32_t random_detail::state = 2463534242u;

// A zero state would stay zero for good, so the starting value replaces it.
void random_seed(std::uint32_t seed) { random_detail::state = seed ? seed : 2463534242u; }

RandomLeap::RandomLeap(int draws)
{
    std::uint32_t column[32];
    for (int bit = 0; bit < 32; ++bit) {
        std::uint32_t s = 1u << bit;
        for (int i = 0; i < draws; ++i) {
            s ^= s << 13;
            s ^= s >> 17;
            s ^= s << 5;
        }
        // Where a state with this one bit set ends up.
        column[bit] = s;
    }
    for (int part = 0; part < 4; ++part) {
        for (std::uint32_t byte = 0; byte < 256; ++byte) {
            std::uint32_t image = 0;
            for (int bit = 0; bit < 8; ++bit)
                if (byte & (1u << bit))
                    image ^= column[8 * part + bit];
            // For example, byte 5 of part 1 holds column[8] ^ column[10].
            bytes_[part][byte] = image;
        }
    }
}
