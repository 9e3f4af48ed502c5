/*
 * Folds the main play state into 16 bits with an FNV-1a hash, which the recorder stores and
 * playback compares.
 */
#include "replay/checkpoint.h"

#include "play/play_state.h"
#include "play/random.h"

std::uint16_t play_checkpoint()
{
    const std::uint32_t parts[] = {random_state(),
                                   static_cast<std::uint32_t>(score),
                                   static_cast<std::uint32_t>(level),
                                   static_cast<std::uint32_t>(cannon_x),
                                   static_cast<std::uint32_t>(tilt),
                                   static_cast<std::uint32_t>(wreck_timer)};
    std::uint32_t hash = 2166136261u;
    for (std::uint32_t part : parts) {
        for (int i = 0; i < 4; ++i) {
            // Shifting takes the low byte first on any machine, so the word does not depend on
            // byte order.
            hash ^= (part >> (8 * i)) & 0xffu;
            hash *= 16777619u;
        }
    }
    return static_cast<std::uint16_t>(hash ^ (hash >> 16));
}
