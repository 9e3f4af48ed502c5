#pragma once
#include <string>

// A frame of play, paced by pace_frame: 11,250 frames are three minutes.
constexpr int FRAME_MS = 16;

// The time `frames` frames take, to the nearest second.
long long play_seconds(int frames);
// That time as m:ss ("2:38"; past an hour "75:02").
std::string play_time(int frames);
