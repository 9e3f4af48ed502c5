/*
 * Turns frame counts into seconds and m:ss text.
 */
#include "replay/play_time.h"

#include <cstdio>

// Adding 500 rounds: 94 frames are 1504 ms, so 2 seconds.
long long play_seconds(int frames) { return (static_cast<long long>(frames) * FRAME_MS + 500) / 1000; }

std::string play_time(int frames)
{
    long long seconds = play_seconds(frames);
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02lld", seconds / 60, seconds % 60);
    return text;
}
