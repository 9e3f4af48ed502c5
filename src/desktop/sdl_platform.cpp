#include "shell/platform.h"

namespace {

class SdlPlatform final : public Platform {
public:
    Uint32 ticks() override { return SDL_GetTicks(); }
    void delay(Uint32 ms) override { SDL_Delay(ms); }
    int poll_event(SDL_Event* event) override { return SDL_PollEvent(event); }
    void update_rects(SDL_Surface* surface, int count, SDL_Rect* rects) override
    {
        SDL_UpdateRects(surface, count, rects);
    }
    void flip(SDL_Surface* surface) override { SDL_Flip(surface); }
};

}  // namespace

Platform& system_platform()
{
    static SdlPlatform sdl_platform;
    return sdl_platform;
}
