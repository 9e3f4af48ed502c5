#pragma once

// The largest whole multiple of the 640x480 picture that fits a usable area that size, at least 1.
int window_scale(int usable_w, int usable_h);

// The desktop's area left for windows (without panels and docks), from SDL 2 under sdl12-compat,
// once SDL's video has started; false when it cannot be known.
bool usable_area(int* w, int* h);
