#include <cstdlib>
#include <cstring>
#include <string>

#include "base/platform.h"
#include "base/rect_merge.h"
#include "desktop/pads.h"
#include "desktop/window_size.h"

namespace {

// sdl12-compat, SDL 1.2 built on SDL 2, reports itself as 1.2.50 and later.
bool linked_to_sdl12_compat()
{
    const SDL_version* v = SDL_Linked_Version();
    return v->major == 1 && v->minor == 2 && v->patch >= 50;
}

bool is_full_screen_key(const SDL_Event& event)
{
    if (event.type != SDL_KEYDOWN && event.type != SDL_KEYUP)
        return false;
    SDLKey key = event.key.keysym.sym;
    return key == SDLK_F11 || (key == SDLK_RETURN && (event.key.keysym.mod & KMOD_ALT) != 0);
}

// sdl12-compat replaces its first window while starting and reports that window's going as the
// application's: the window's own state, asked afterwards, is the one that counts.
bool is_minimised(const SDL_Event& event)
{
    return event.type == SDL_ACTIVEEVENT && !event.active.gain && (event.active.state & SDL_APPACTIVE) &&
           !(SDL_GetAppState() & SDL_APPACTIVE);
}

void show_whole_picture()
{
    if (SDL_Surface* surface = SDL_GetVideoSurface())
        SDL_UpdateRect(surface, 0, 0, 0, 0);
}

// gamescope shows one application at a time, on the whole screen.
bool starts_full_screen()
{
    const char* desktop = std::getenv("XDG_CURRENT_DESKTOP");
    return desktop && std::strcmp(desktop, "gamescope") == 0;
}

void toggle_full_screen()
{
    SDL_Surface* surface = SDL_GetVideoSurface();
    // The game draws only what changed; the new window gets the whole picture once.
    if (surface && SDL_WM_ToggleFullScreen(surface))
        show_whole_picture();
}

class SdlPlatform final : public Platform {
public:
    SdlPlatform()
    {
        if (starts_full_screen())
            toggle_full_screen();
    }
    Uint32 ticks() override { return SDL_GetTicks(); }
    void delay(Uint32 ms) override { SDL_Delay(ms); }
    int poll_event(SDL_Event* event) override
    {
        if (pad_keys_.next(event))
            return 1;
        while (SDL_PollEvent(event)) {
            if (is_minimised(*event)) {
                if (hold_while_minimised(event))
                    return 1;
            } else if (event->type == SDL_VIDEOEXPOSE) {
                show_whole_picture();
            } else if (is_full_screen_key(*event)) {
                if (event->type == SDL_KEYDOWN)
                    toggle_full_screen();
            } else if (!pad_keys_.take(*event)) {
                return 1;
            }
            if (pad_keys_.next(event))
                return 1;
        }
        return 0;
    }
    void update_rects(SDL_Surface* surface, int count, SDL_Rect* rects) override
    {
        if (!presents_late_) {
            SDL_UpdateRects(surface, count, rects);
            return;
        }
        // sdl12-compat hands each rectangle to SDL 2 on its own, at a cost far above its pixels';
        // an element's erased and drawn rectangles mostly overlap and can go as one.
        RectList shown = merged_.of(rects, count);
        SDL_UpdateRects(surface, shown.count, shown.rects);
        // It keeps a partial update until its next SDL_Delay, which presents it first: that was
        // in the frame's sleep, so a play frame lasted 16 ms plus the present. Presenting now
        // puts that cost inside the 16 ms and the pixels on the screen at once.
        SDL_Delay(0);
    }
    void flip(SDL_Surface* surface) override { SDL_Flip(surface); }

private:
    // Nobody sees a minimised window: no frame runs until it is back, and the game sleeps in
    // SDL_WaitEvent. A quit still comes through at once (true, in `event`).
    bool hold_while_minimised(SDL_Event* event)
    {
        while (SDL_WaitEvent(event)) {
            if (event->type == SDL_QUIT || is_alt_f4(*event))
                return true;
            if (SDL_GetAppState() & SDL_APPACTIVE)
                break;
            pad_keys_.take(*event);
        }
        show_whole_picture();
        return false;
    }

    bool presents_late_ = linked_to_sdl12_compat();
    MergedRects merged_;
    PadKeys pad_keys_;
};

}  // namespace

Platform& system_platform()
{
    static SdlPlatform sdl_platform;
    return sdl_platform;
}

int init_video()
{
    // sdl12-compat reads these when SDL starts; a player's own setting wins.
    bool compat = linked_to_sdl12_compat();
    if (compat) {
        setenv("SDL12COMPAT_SCALE_METHOD", "nearest", 0);
        setenv("SDL12COMPAT_USE_GAME_CONTROLLERS", "1", 0);
    }
    if (SDL_Init(SDL_INIT_VIDEO) < 0)
        return -1;
    int w = 0, h = 0;
    // ... and this one when the window opens.
    if (compat && usable_area(&w, &h))
        setenv("SDL12COMPAT_WINDOW_SCALING", std::to_string(window_scale(w, h)).c_str(), 0);
    // Read as sdl12-compat reads it: a number, on unless 0.
    const char* controllers = std::getenv("SDL12COMPAT_USE_GAME_CONTROLLERS");
    open_pads(compat && controllers && std::atoi(controllers) != 0);
    return 0;
}
