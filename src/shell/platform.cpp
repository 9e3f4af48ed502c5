/*
 * Routes time, events and display through `current`, which starts at plain SDL and can be pointed
 * at a wrapping layer. set_platform takes no ownership, so a caller must install another layer
 * before its own is destroyed.
 */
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

SdlPlatform sdl_platform;
Platform* current = &sdl_platform;

}  // namespace

Platform& platform() { return *current; }

void set_platform(Platform* replacement) { current = replacement ? replacement : &sdl_platform; }

// Fills a frame up to 16 ms: one that took 5 waits 11, and one that took 16 or more does not wait.
void pace_frame(Uint32 frame_start)
{
    Uint32 now = platform().ticks();
    if (frame_start + 16 > now)
        platform().delay(frame_start + 16 - now);
}

bool is_alt_f4(const SDL_Event& event)
{
    return event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_F4 &&
           (event.key.keysym.mod & KMOD_ALT) != 0;
}
