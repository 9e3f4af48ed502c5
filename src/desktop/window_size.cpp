#include "desktop/window_size.h"

#include <SDL.h>

#include <algorithm>

#include "base/screen.h"
#include "desktop/sdl2.h"

int window_scale(int usable_w, int usable_h) { return std::max(1, std::min(usable_w / SCREEN_W, usable_h / SCREEN_H)); }

bool usable_area(int* w, int* h)
{
    // SDL 1.2's interface knows only the whole desktop; SDL 2 knows what the panels leave of it.
    auto bounds = sdl2_function<int (*)(int, Sdl2Rect*)>("SDL_GetDisplayUsableBounds");
    Sdl2Rect r{};
    if (bounds && bounds(0, &r) == 0 && r.w > 0 && r.h > 0) {
        *w = r.w;
        *h = r.h;
        return true;
    }
    const SDL_VideoInfo* info = SDL_GetVideoInfo();
    if (!info || info->current_w <= 0 || info->current_h <= 0)
        return false;
    *w = info->current_w;
    *h = info->current_h;
    return true;
}
