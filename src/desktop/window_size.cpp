#include "desktop/window_size.h"

#include <SDL.h>
#include <dlfcn.h>

#include <algorithm>

#include "shell/startup.h"

int window_scale(int usable_w, int usable_h) { return std::max(1, std::min(usable_w / SCREEN_W, usable_h / SCREEN_H)); }

namespace {

struct Sdl2Rect {
    int x, y, w, h;
};

}  // namespace

bool usable_area(int* w, int* h)
{
    // SDL 1.2's interface knows only the whole desktop; SDL 2, already loaded by sdl12-compat,
    // knows what the panels leave of it.
    if (void* sdl2 = dlopen("libSDL2-2.0.so.0", RTLD_LAZY | RTLD_NOLOAD)) {
        auto bounds = reinterpret_cast<int (*)(int, Sdl2Rect*)>(dlsym(sdl2, "SDL_GetDisplayUsableBounds"));
        Sdl2Rect r{};
        bool known = bounds && bounds(0, &r) == 0 && r.w > 0 && r.h > 0;
        dlclose(sdl2);
        if (known) {
            *w = r.w;
            *h = r.h;
            return true;
        }
    }
    const SDL_VideoInfo* info = SDL_GetVideoInfo();
    if (!info || info->current_w <= 0 || info->current_h <= 0)
        return false;
    *w = info->current_w;
    *h = info->current_h;
    return true;
}
