/*
 * Stands between a replayed game and the platform below, scaling time, keeping the viewer's keys
 * from the game and thinning out the pictures. Changed rectangles gather in pending_ until present
 * sends them down, and too many of them turn into one whole flip. A pause is spent inside
 * poll_event, which returns to the game once the pause ends or the viewer leaves. ticks and delay
 * both follow speed_, so the game's own pacing needs no change.
 */
#include "replay/viewer.h"

#include <cstdio>
#include <cstring>

#include "base/screen.h"
#include "screen/text.h"

namespace {

constexpr int MAX_SPEED = 16;
constexpr Uint32 PICTURE_MS = 16;

bool is_leave(const SDL_Event& event)
{
    return event.type == SDL_QUIT || is_alt_f4(event) ||
           (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE);
}

int text_w(const char* text) { return font_cell_w() * static_cast<int>(std::strlen(text)); }

// One box for every label, the widest's, so what it covers is always put back whole.
SDL_Rect label_box()
{
    int w = text_w("SPEED 16X") + 4;
    return SDL_Rect{static_cast<Sint16>(SCREEN_W - w - 2), 0, static_cast<Uint16>(w), static_cast<Uint16>(font_h() + 4)};
}

}  // namespace

Viewer::~Viewer() { SDL_FreeSurface(under_label_); }

Uint32 Viewer::ticks()
{
    Uint32 real = inner_.ticks();
    if (!clock_started_) {
        clock_started_ = true;
        clock_ = real;
    } else {
        // Scales just the time since the last reading, so a new speed does not touch time already
        // counted and the clock cannot jump back. At 4x, 10 real ms add 40.
        clock_ += (real - last_real_) * static_cast<Uint32>(speed_);
    }
    last_real_ = real;
    return clock_;
}

// Rounds up so that a short wait does not shrink to nothing: at 16x, 1 ms still waits 1 and 20 ms
// wait 2.
void Viewer::delay(Uint32 ms) { inner_.delay((ms + static_cast<Uint32>(speed_) - 1) / static_cast<Uint32>(speed_)); }

const char* Viewer::label()
{
    if (paused_)
        return "PAUSED";
    if (speed_ == 1)
        return "";
    std::snprintf(label_, sizeof label_, "SPEED %dX", speed_);
    return label_;
}

bool Viewer::take_key(const SDL_Event& event)
{
    if (event.type != SDL_KEYDOWN)
        return false;
    switch (event.key.keysym.sym) {
    case SDLK_SPACE:
        paused_ = !paused_;
        return true;
    case SDLK_RIGHT:
        if (speed_ < MAX_SPEED)
            speed_ *= 2;
        return true;
    case SDLK_LEFT:
        if (speed_ > 1)
            speed_ /= 2;
        return true;
    default:
        return false;
    }
}

int Viewer::poll_event(SDL_Event* event)
{
    for (;;) {
        bool changed = false;
        while (inner_.poll_event(event)) {
            if (is_leave(*event)) {
                // The event may be a key press; clearing it first hands the game an SDL_QUIT with
                // no key fields left in it.
                std::memset(event, 0, sizeof *event);
                event->type = SDL_QUIT;
                return 1;
            }
            changed |= take_key(*event);
        }
        // Shows the new label at once, since no picture comes from the game during a pause.
        // last_surface_ is null until the first picture.
        if (changed && last_surface_)
            present(last_surface_);
        if (!paused_)
            return 0;
        inner_.delay(PICTURE_MS);
        // The game's clock stands still while it is paused.
        last_real_ = inner_.ticks();
    }
}

// Paints the label into the game's own surface just for the update and puts the covered pixels
// back afterwards, so the game's later drawing does not meet it.
void Viewer::present(SDL_Surface* surface)
{
    const char* text = label();
    SDL_Rect at = label_box();
    bool labelled = *text != '\0';
    if (labelled || label_shown_) {
        // The label's place goes up with the rest, so a label taken away leaves the game's pixels.
        if (pending_count_ < MAX_RECTS)
            pending_[pending_count_++] = at;
        else
            pending_whole_ = true;
    }
    if (labelled) {
        // Made at the first label in the surface's own pixel format, so that copying out and back
        // changes no colour; the destructor frees it.
        if (!under_label_)
            under_label_ = SDL_CreateRGBSurface(SDL_SWSURFACE, at.w, at.h, surface->format->BitsPerPixel,
                                                surface->format->Rmask, surface->format->Gmask,
                                                surface->format->Bmask, surface->format->Amask);
        SDL_Rect keep = at;
        SDL_BlitSurface(surface, &keep, under_label_, nullptr);
        // SDL clips the rectangle it is given in place, so the fill and the blit back each get
        // their own copy of `at`.
        SDL_Rect box = at;
        SDL_FillRect(surface, &box, SDL_MapRGB(surface->format, 0, 0, 0));
        // draw_text paints on the global screen, so `surface` has to be that same surface.
        draw_text(at.x + at.w - 2 - text_w(text), at.y + 2, text, true);
    }
    if (pending_whole_)
        inner_.flip(surface);
    else
        inner_.update_rects(surface, pending_count_, pending_);
    if (labelled) {
        SDL_Rect back = at;
        SDL_BlitSurface(under_label_, nullptr, surface, &back);
    }
    label_shown_ = labelled;
    pending_count_ = 0;
    pending_whole_ = false;
    last_present_ = inner_.ticks();
}

// With 16 ms frames at 4x, frames come about 4 ms apart, so roughly one in four is shown. The rest
// stay in pending_ for the next picture.
void Viewer::present_due(SDL_Surface* surface)
{
    last_surface_ = surface;
    if (speed_ == 1 || paused_ || inner_.ticks() - last_present_ >= PICTURE_MS)
        present(surface);
}

void Viewer::update_rects(SDL_Surface* surface, int count, SDL_Rect* shown)
{
    // The direct way is open only when nothing is owed: rectangles held back at a higher speed, or
    // a label still on show, must go out through present.
    if (speed_ == 1 && !label_shown_ && !pending_whole_ && pending_count_ == 0) {
        last_surface_ = surface;
        inner_.update_rects(surface, count, shown);
        return;
    }
    for (int i = 0; i < count && !pending_whole_; ++i) {
        // The last slot stays free for the label's rectangle, which present adds.
        if (pending_count_ < MAX_RECTS - 1)
            pending_[pending_count_++] = shown[i];
        else
            pending_whole_ = true;
    }
    present_due(surface);
}

void Viewer::flip(SDL_Surface* surface)
{
    // A whole flip settles every rectangle held back, so those are dropped; a label still on show
    // needs present, which resets label_shown_.
    if (speed_ == 1 && !label_shown_) {
        last_surface_ = surface;
        pending_count_ = 0;
        pending_whole_ = false;
        inner_.flip(surface);
        return;
    }
    pending_whole_ = true;
    present_due(surface);
}

void Viewer::hold_last_picture(SDL_Surface* surface)
{
    paused_ = false;
    // The game's last frames may have been held back at a higher speed, so the whole picture is
    // sent.
    pending_whole_ = true;
    present(surface);
    SDL_Event event;
    for (;;) {
        // Reads the layer below directly, so SPACE and the arrows end the hold here instead of
        // pausing or changing speed.
        while (inner_.poll_event(&event)) {
            if (event.type == SDL_QUIT || event.type == SDL_KEYDOWN || event.type == SDL_MOUSEBUTTONDOWN)
                return;
        }
        inner_.delay(PICTURE_MS);
    }
}
