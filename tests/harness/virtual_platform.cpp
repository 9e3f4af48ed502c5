/*
 * Platform calls are answered from memory here: the clock moves only when a loop sleeps or empties
 * its event queue, so a test runs at full speed and repeats exactly. A loop polls until it gets 0,
 * which closes the frame, then draws and sleeps, and each stage calls the test's hook if one is
 * set. What is shown is copied from the screen into a shadow surface of the same format, which can
 * later be compared with the screen. The free functions at the end build the events a script feeds
 * in.
 */
#include "harness/virtual_platform.h"

#include <cstring>

VirtualPlatform::VirtualPlatform(SDL_Surface* screen)
    : screen_(screen),
      shadow_(SDL_CreateRGBSurface(SDL_SWSURFACE, screen->w, screen->h, screen->format->BitsPerPixel,
                                   screen->format->Rmask, screen->format->Gmask,
                                   screen->format->Bmask, screen->format->Amask))
{
}

VirtualPlatform::~VirtualPlatform() { SDL_FreeSurface(shadow_); }

void VirtualPlatform::delay(Uint32 ms)
{
    // With work_ms at 5, a clock at 1000 reads 1005 once the queue is empty and 1020 after a delay
    // of 15. The hook runs last, so it sees the new time and counts.
    now_ += ms;
    ++delays_;
    delay_lengths_.push_back(ms);
    if (frame_end)
        frame_end();
}

int VirtualPlatform::poll_event(SDL_Event* event)
{
    if (frames_.starts()) {
        int frame = frames_.current();
        // The hook runs before the script is looked up, so events it adds for this frame still
        // join this batch.
        if (before_batch)
            before_batch(frame);
        auto it = script_.find(frame);
        if (it != script_.end()) {
            pending_.insert(pending_.end(), it->second.begin(), it->second.end());
            // The frame's events now live in pending_; erasing the entry keeps them from being
            // delivered twice.
            script_.erase(it);
        }
    }
    if (!pending_.empty()) {
        *event = pending_.front();
        pending_.erase(pending_.begin());
        return 1;
    }
    frames_.ends();
    now_ += work_ms;
    return 0;
}

void VirtualPlatform::copy_to_shadow(const SDL_Rect& rect)
{
    // Offsets are in bytes and each surface uses its own pitch. Nothing is clipped, so the
    // rectangle must lie within the screen.
    int bpp = screen_->format->BytesPerPixel;
    for (int row = rect.y; row < rect.y + rect.h; ++row) {
        const Uint8* from = static_cast<const Uint8*>(screen_->pixels) + row * screen_->pitch + rect.x * bpp;
        Uint8* to = static_cast<Uint8*>(shadow_->pixels) + row * shadow_->pitch + rect.x * bpp;
        std::memcpy(to, from, static_cast<size_t>(rect.w * bpp));
    }
}

void VirtualPlatform::update_rects(SDL_Surface*, int count, SDL_Rect* rects)
{
    ++updates_;
    // The rectangles are copied, replacing those of the call before; flip leaves this list as it
    // was.
    last_update_.assign(rects, rects + count);
    for (int i = 0; i < count; ++i)
        copy_to_shadow(rects[i]);
    if (after_show)
        after_show();
}

void VirtualPlatform::flip(SDL_Surface*)
{
    ++flips_;
    copy_to_shadow(SDL_Rect{0, 0, static_cast<Uint16>(screen_->w), static_cast<Uint16>(screen_->h)});
    if (after_show)
        after_show();
}

void VirtualPlatform::at_frame(int frame, const SDL_Event& event) { script_[frame].push_back(event); }

bool VirtualPlatform::shown_equals_screen() const
{
    // Only the visible bytes of a row are compared, since padding up to the pitch may differ.
    int row_bytes = screen_->w * screen_->format->BytesPerPixel;
    for (int row = 0; row < screen_->h; ++row) {
        if (std::memcmp(static_cast<const Uint8*>(screen_->pixels) + row * screen_->pitch,
                        static_cast<const Uint8*>(shadow_->pixels) + row * shadow_->pitch,
                        static_cast<size_t>(row_bytes)) != 0)
            return false;
    }
    return true;
}

// Fields not set here stay zero, as in the other builders below.
SDL_Event key_down(SDLKey sym, SDLMod mod)
{
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    return e;
}

SDL_Event key_up(SDLKey sym)
{
    SDL_Event e{};
    e.type = SDL_KEYUP;
    e.key.type = SDL_KEYUP;
    e.key.state = SDL_RELEASED;
    e.key.keysym.sym = sym;
    return e;
}

SDL_Event mouse_motion(int x, int y)
{
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.type = SDL_MOUSEMOTION;
    e.motion.x = static_cast<Uint16>(x);
    e.motion.y = static_cast<Uint16>(y);
    return e;
}

SDL_Event mouse_button(int x, int y)
{
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = SDL_PRESSED;
    e.button.x = static_cast<Uint16>(x);
    e.button.y = static_cast<Uint16>(y);
    return e;
}

SDL_Event quit_event()
{
    SDL_Event e{};
    e.type = SDL_QUIT;
    return e;
}

SDL_Event joy_axis(int axis, int value)
{
    SDL_Event e{};
    e.type = SDL_JOYAXISMOTION;
    e.jaxis.axis = static_cast<Uint8>(axis);
    e.jaxis.value = static_cast<Sint16>(value);
    return e;
}

SDL_Event joy_hat(int hat, Uint8 value)
{
    SDL_Event e{};
    e.type = SDL_JOYHATMOTION;
    e.jhat.hat = static_cast<Uint8>(hat);
    e.jhat.value = value;
    return e;
}

// Type and state are set from the same flag, so they cannot disagree.
SDL_Event joy_button(int button, bool down)
{
    SDL_Event e{};
    e.type = down ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP;
    e.jbutton.button = static_cast<Uint8>(button);
    e.jbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
    return e;
}
