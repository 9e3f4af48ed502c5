#pragma once
#include <string>

// A frame of play, paced by pace_frame: 11,250 frames are three minutes.
constexpr int FRAME_MS = 16;

// The time `frames` frames take, to the nearest second, as m:ss ("2:38"; past an hour "75:02").
std::string play_time(int frames);
