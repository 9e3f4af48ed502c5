#pragma once
#include <cstdint>
#include <vector>

#include "replay/replay_file.h"

// A replay file changed in its body, with a check sum that fits again: only the reader's other
// checks stand in the way.
inline std::vector<std::uint8_t> resealed(std::vector<std::uint8_t> bytes)
{
    std::uint32_t sum = replay_check_sum(bytes.data(), bytes.size() - 4);
    for (int i = 0; i < 4; ++i)
        bytes[bytes.size() - 4 + i] = static_cast<std::uint8_t>(sum >> (8 * i));
    return bytes;
}
