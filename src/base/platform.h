#pragma once
#include <SDL.h>

// Every frame's clock, event queue and display pass through here, so a test can run frames in
// virtual time, script the input and see exactly what was shown. The one other sleep is at
// start-up, before any frame: the browser build's IMG_Load gives way to the browser before each
// sprite (src/web/sdl_image.cpp).
class Platform {
public:
    virtual ~Platform() = default;
    virtual Uint32 ticks() = 0;
    virtual void delay(Uint32 ms) = 0;
    virtual int poll_event(SDL_Event* event) = 0;
    virtual void update_rects(SDL_Surface* surface, int count, SDL_Rect* rects) = 0;
    virtual void flip(SDL_Surface* surface) = 0;
};

Platform& platform();
// nullptr puts the build's own platform back.
void set_platform(Platform* replacement);

// The platform this build was made for: the desktop's SDL one (src/desktop) or the browser's
// (src/web). The build picks which folder to compile.
Platform& system_platform();
// Starts SDL's video as SDL_Init does (its result), with what the build's platform sets up around
// it: on the desktop the window's scale and the game controllers. Not a method of Platform: it
// runs once, before any frame, and sets what SDL reads as it starts, so it belongs to the build,
// not to what a test puts in place of the display; tests see it through the real binary.
int init_video();

// Sleeps out what is left of a 16 ms frame that started at frame_start; a slow frame is not shortened.
void pace_frame(Uint32 frame_start);

// Alt+F4, with either Alt key.
bool is_alt_f4(const SDL_Event& event);
