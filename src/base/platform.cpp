/*
 * Sends each call to the installed replacement, or to the build's own platform when there is none.
 */
#include "base/platform.h"

namespace {

Platform* current = nullptr;

}  // namespace

Platform& platform() { return current ? *current : system_platform(); }

void set_platform(Platform* replacement) { current = replacement; }

void pace_frame(Uint32 frame_start)
{
    Uint32 now = platform().ticks();
    // Tested before subtracting, since the unsigned difference would wrap on a late frame.
    if (frame_start + 16 > now)
        platform().delay(frame_start + 16 - now);
}

bool is_alt_f4(const SDL_Event& event)
{
    return event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_F4 &&
           (event.key.keysym.mod & KMOD_ALT) != 0;
}
