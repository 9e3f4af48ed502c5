/*
 * Lays the blast surface over the screen, with its own blending loop where a trial has shown that
 * loop to match SDL's blit, and with SDL_BlitSurface otherwise. lay_blast runs the trial only when
 * the pair of formats differs from the one last learnt, and keeps the verdict in file-level state
 * across frames. Size, clip rectangle and flags are checked again on each call that could use the
 * loop.
 */
#include "play/blast_blend.h"

#include <cstring>

#include "base/screen.h"
#include "play/blast_formats.h"
#include "screen/held_draws.h"

namespace {

bool sdl_forced = false;
bool learnt = false;
BlastFormats learnt_for;
bool learnt_ours = false;
bool laid_directly = false;

// SDL's blend of a 32-bit pixel with 8 bits of alpha on top onto a pixel with the same colour
// channels: two channels at once and green alone, >> 8 in place of / 255, opaque copied.
void blend_row(const Uint32* __restrict from, Uint32* __restrict to, int width)
{
    for (int x = 0; x < width; ++x) {
        Uint32 s = from[x], d = to[x];
        Uint32 alpha = s >> 24;
        Uint32 s1 = s & 0xff00ffu, d1 = d & 0xff00ffu;
        // The subtraction may wrap below zero, and the mask drops the borrowed bits. In the low
        // channel, s = 0, d = 100 and alpha = 128 give -12800, which >> 8 as unsigned is 2^24 -
        // 50; adding 100 and masking leaves 50.
        d1 = (d1 + ((s1 - d1) * alpha >> 8)) & 0xff00ffu;
        Uint32 g = ((d & 0xff00u) + (((s & 0xff00u) - (d & 0xff00u)) * alpha >> 8)) & 0xff00u;
        Uint32 kept = d & 0xff000000u;
        // At alpha 255 the formula falls one short: from 100 towards 200 it gives 100 + (25500 >>
        // 8) = 199, hence the separate copy. The screen pixel's top byte survives either way.
        to[x] = alpha == 0xffu ? (s & 0x00ffffffu) | kept : d1 | g | kept;
    }
}

void blend(const SDL_Surface* from, SDL_Surface* to)
{
    // The size comes from `to` alone, so `from` must be at least as large; both callers pass
    // surfaces of equal size.
    for (int y = 0; y < to->h; ++y)
        blend_row(reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(from->pixels) + y * from->pitch),
                  reinterpret_cast<Uint32*>(static_cast<Uint8*>(to->pixels) + y * to->pitch), to->w);
}

bool blends_alike(const BlastFormats& f)
{
    const Uint32 colours = 0x00ffffffu;
    // blend_row needs alpha in the top byte and green in the middle one. Red and blue may stand
    // either way round, as they are treated alike.
    return f.screen_bytes == 4 && f.blast_bytes == 4 && f.blast_masks[3] == 0xff000000u &&
           std::memcmp(f.screen_masks, f.blast_masks, 3 * sizeof(Uint32)) == 0 &&
           (f.screen_masks[0] | f.screen_masks[1] | f.screen_masks[2]) == colours &&
           f.screen_masks[1] == 0x0000ff00u && (f.screen_masks[3] & colours) == 0;
}

// Every alpha over rows of sample colours, screen pixels with and without their spare bits set,
// blitted by SDL and by the loop: the loop is used only if every pixel agrees.
bool learn(const SDL_Surface* blast)
{
    if (!blends_alike(blast_formats(blast)))
        return false;
    const SDL_PixelFormat* s = screen->format;
    const SDL_PixelFormat* b = blast->format;
    const int w = 256, h = 16;
    SDL_Surface* from = SDL_CreateRGBSurface(0, w, h, 32, b->Rmask, b->Gmask, b->Bmask, b->Amask);
    SDL_Surface* by_sdl = SDL_CreateRGBSurface(0, w, h, 32, s->Rmask, s->Gmask, s->Bmask, s->Amask);
    SDL_Surface* by_loop = SDL_CreateRGBSurface(0, w, h, 32, s->Rmask, s->Gmask, s->Bmask, s->Amask);
    bool alike = false;
    // Without SDL_SRCALPHA SDL would copy instead of blending, and the trial would say nothing
    // about the blend.
    if (from && by_sdl && by_loop && (from->flags & SDL_SRCALPHA)) {
        for (int y = 0; y < h; ++y) {
            Uint32* f = reinterpret_cast<Uint32*>(static_cast<Uint8*>(from->pixels) + y * from->pitch);
            Uint32* d = reinterpret_cast<Uint32*>(static_cast<Uint8*>(by_sdl->pixels) + y * by_sdl->pitch);
            for (int x = 0; x < w; ++x) {
                Uint32 v = static_cast<Uint32>(x * 37 + y * 101);
                f[x] = static_cast<Uint32>(x) << 24 | ((v * 0x9E3779B9u) & 0x00ffffffu);
                d[x] = ((v * 0x85EBCA6Bu) & 0x00ffffffu) | (y % 2 ? 0xab000000u : 0u);
            }
        }
        std::memcpy(by_loop->pixels, by_sdl->pixels, static_cast<std::size_t>(by_sdl->pitch) * h);
        SDL_BlitSurface(from, nullptr, by_sdl, nullptr);
        blend(from, by_loop);
        alike = std::memcmp(by_sdl->pixels, by_loop->pixels, static_cast<std::size_t>(by_sdl->pitch) * h) == 0;
    }
    SDL_FreeSurface(from);
    SDL_FreeSurface(by_sdl);
    SDL_FreeSurface(by_loop);
    return alike;
}

bool whole_screen(const SDL_Surface* blast)
{
    const SDL_Rect& clip = screen->clip_rect;
    return blast->w == screen->w && blast->h == screen->h && clip.x == 0 && clip.y == 0 && clip.w == screen->w &&
           clip.h == screen->h && (blast->flags & SDL_SRCALPHA) && !(blast->flags & SDL_SRCCOLORKEY) &&
           !SDL_MUSTLOCK(blast);
}

}  // namespace

void use_sdl_blit_for_blast(bool on) { sdl_forced = on; }

bool blast_laid_directly() { return laid_directly; }

void lay_blast(SDL_Surface* blast)
{
    draw_held();
    laid_directly = false;
    BlastFormats f = blast_formats(blast);
    if (!learnt || !(f == learnt_for)) {
        learnt_ours = learn(blast);
        // A failed trial is remembered too, so it is not repeated every frame.
        learnt_for = f;
        learnt = true;
    }
    bool lock = SDL_MUSTLOCK(screen);
    // The lock comes last, so it is taken only when the loop is about to run; if it fails, SDL
    // does the blit.
    if (sdl_forced || !learnt_ours || !whole_screen(blast) || (lock && SDL_LockSurface(screen) < 0)) {
        SDL_BlitSurface(blast, nullptr, screen, nullptr);
        return;
    }
    blend(blast, screen);
    if (lock)
        SDL_UnlockSurface(screen);
    laid_directly = true;
}
