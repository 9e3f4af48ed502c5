#include "screen/held_draws.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "base/screen.h"
#include "base/sprites.h"
#include "screen/blit_clip.h"

namespace {

struct Held {
    SDL_Surface* from;  // null for a fill
    SDL_Rect part;
    SDL_Rect at;  // clipped: exactly the pixels it writes
    Uint32 colour;
    bool dropped;
};

// A frame's draws are mostly covered by the next frame's erasing: beyond what two frames hold,
// the oldest are drawn, keeping each fill's search short.
constexpr std::size_t MAX_HELD = 256;
// A fill looks only at the draws whose top row is among its own rows, found by bands of rows.
constexpr int BAND_ROWS = 8;
constexpr int BANDS = (SCREEN_H + BAND_ROWS - 1) / BAND_ROWS;

bool holding = false;
Held held[MAX_HELD];
std::size_t held_count = 0;
// Indexes into `held`, by the band of each draw's top row.
std::uint16_t bands[BANDS][MAX_HELD];
std::size_t band_count[BANDS] = {};

int band_of(int y) { return std::min(std::max(y, 0) / BAND_ROWS, BANDS - 1); }

// Sprites never change once loaded: a blit from one can wait. Any other surface may be drawn
// on before the wait ends.
bool is_sprite(const SDL_Surface* surface)
{
    return std::find(std::begin(images), std::end(images), surface) != std::end(images);
}

bool inside(const SDL_Rect& a, const SDL_Rect& b)
{
    return a.x >= b.x && a.y >= b.y && a.x + a.w <= b.x + b.w && a.y + a.h <= b.y + b.h;
}

// As SDL_FillRect clips its rectangle, written back: false when nothing is left.
bool clip_fill(SDL_Rect& rect, const SDL_Rect& clip)
{
    int x0 = std::max<int>(rect.x, clip.x), x1 = std::min(rect.x + rect.w, clip.x + clip.w);
    int y0 = std::max<int>(rect.y, clip.y), y1 = std::min(rect.y + rect.h, clip.y + clip.h);
    rect.x = static_cast<Sint16>(x0);
    rect.y = static_cast<Sint16>(y0);
    rect.w = static_cast<Uint16>(x1 > x0 ? x1 - x0 : 0);
    rect.h = static_cast<Uint16>(y1 > y0 ? y1 - y0 : 0);
    return rect.w && rect.h;
}

void draw(Held& draw)
{
    if (draw.dropped)
        return;
    if (draw.from)
        SDL_LowerBlit(draw.from, &draw.part, screen, &draw.at);
    else
        SDL_FillRect(screen, &draw.at, draw.colour);
}

void index(std::size_t i)
{
    int band = band_of(held[i].at.y);
    bands[band][band_count[band]++] = static_cast<std::uint16_t>(i);
}

void hold(const Held& next)
{
    if (held_count == MAX_HELD) {
        // The oldest half drawn, the rest moved down in their order, what was dropped left out.
        std::for_each(held, held + MAX_HELD / 2, draw);
        Held* end = std::remove_if(held + MAX_HELD / 2, held + MAX_HELD, [](const Held& h) { return h.dropped; });
        held_count = static_cast<std::size_t>(std::copy(held + MAX_HELD / 2, end, held) - held);
        std::fill(std::begin(band_count), std::end(band_count), 0);
        for (std::size_t i = 0; i < held_count; ++i)
            index(i);
    }
    held[held_count] = next;
    index(held_count++);
}

// Drops what waits wholly under `at`.
void cover(const SDL_Rect& at)
{
    for (int b = band_of(at.y); b <= band_of(at.y + at.h - 1); ++b) {
        std::uint16_t* band = bands[b];
        std::uint16_t* end = std::remove_if(band, band + band_count[b], [&](std::uint16_t i) {
            return held[i].dropped = inside(held[i].at, at);
        });
        band_count[b] = static_cast<std::size_t>(end - band);
    }
}

}  // namespace

int blit(SDL_Surface* from, SDL_Rect* part, SDL_Surface* onto, SDL_Rect* at)
{
    if (!holding || onto != screen || !from || !onto || from->locked || onto->locked || !is_sprite(from)) {
        if (holding && (onto == screen || from == screen))
            draw_held();
        return SDL_BlitSurface(from, part, onto, at);
    }
    SDL_Rect whole = {0, 0, 0, 0};
    SDL_Rect* to = at ? at : &whole;
    int sx = 0, sy = 0, w = from->w, h = from->h;
    if (part) {
        sx = part->x;
        sy = part->y;
        w = part->w;
        h = part->h;
    }
    int dx = to->x, dy = to->y;
    const SDL_Rect& clip = onto->clip_rect;
    clip_blit_axis(sx, dx, w, from->w, clip.x, clip.w);
    clip_blit_axis(sy, dy, h, from->h, clip.y, clip.h);
    // Nothing to draw: SDL gives the rectangle back as it does (its versions differ there).
    if (w <= 0 || h <= 0)
        return SDL_BlitSurface(from, part, onto, at);
    to->x = static_cast<Sint16>(dx);
    to->y = static_cast<Sint16>(dy);
    to->w = static_cast<Uint16>(w);
    to->h = static_cast<Uint16>(h);
    SDL_Rect source = {static_cast<Sint16>(sx), static_cast<Sint16>(sy), static_cast<Uint16>(w), static_cast<Uint16>(h)};
    hold({from, source, *to, 0, false});
    return 0;
}

int fill(SDL_Surface* onto, SDL_Rect* rect, Uint32 colour)
{
    if (!holding || onto != screen || !onto || onto->format->BitsPerPixel < 8) {
        if (holding && onto == screen)
            draw_held();
        return SDL_FillRect(onto, rect, colour);
    }
    SDL_Rect at = onto->clip_rect;
    if (rect) {
        SDL_Rect clipped = *rect;
        if (!clip_fill(clipped, onto->clip_rect))
            return SDL_FillRect(onto, rect, colour);
        *rect = at = clipped;
    }
    cover(at);
    hold({nullptr, {0, 0, 0, 0}, at, colour, false});
    return 0;
}

void draw_held()
{
    std::for_each(held, held + held_count, draw);
    held_count = 0;
    std::fill(std::begin(band_count), std::end(band_count), 0);
}

HeldDraws::HeldDraws() { holding = true; }

HeldDraws::~HeldDraws() { release(); }

void HeldDraws::release()
{
    if (!holding_)
        return;
    holding_ = false;
    draw_held();
    holding = false;
}
