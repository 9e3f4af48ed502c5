#include "play/detonation.h"

#include "base/platform.h"
#include "base/screen.h"
#include "play/blast_blend.h"
#include "play/block_copy.h"
#include "play/burst_leaps.h"
#include "play/play_state.h"
#include "play/progress.h"
#include "play/random.h"
#include "screen/held_draws.h"

namespace {

constexpr int BURST_FRAMES = 32;
constexpr int BLOCK = 6;
// The burst's centre: the middle of the bottom edge, where the crate stands.
constexpr int CENTRE_X = SCREEN_CENTRE;
constexpr int CENTRE_Y = SCREEN_H;

SDL_Surface* (*blast_surface_maker)() = make_blast_surface;

constexpr int COPIES = 9;
// The draws of one block's shaken copies, taken at once when nothing is drawn.
const RandomLeap copies_draws(2 * COPIES);

// Eighths: 13 for frames 0 to 4, 12 for 5 to 24, 11 for 25 to 31.
int burst_scale(int frame) { return (64 - frame) / 20 + 10; }

// t * c in wrapping 32-bit arithmetic, its truncating remainder by 2 stored in a byte: 0 when
// even, 1 when odd and not negative, 255 when odd and negative.
Uint8 wrapped_parity(int t, int c)
{
    Uint32 product = static_cast<Uint32>(t) * static_cast<Uint32>(c);
    if ((product & 1u) == 0)
        return 0;
    return (product & 0x80000000u) ? 255 : 1;
}

// A later event of the batch overrides an earlier one.
int poll_burst_events()
{
    int result = 0;
    SDL_Event event;
    while (platform().poll_event(&event)) {
        if (event.type == SDL_QUIT)
            result = 2;
        else if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE)
            result = 1;
        else if (is_alt_f4(event))
            result = 2;
    }
    return result;
}

// Nine shaken copies of the block at offset (x, y) from the centre, thrown out by the scale.
// The grid keeps every rectangle within about 150 pixels of the screen, far inside SDL_Rect's range.
void stamp_block(SDL_Surface* blast, int x, int y, int scale)
{
    if (!blast) {
        copies_draws.take();
        return;
    }
    int bx = CENTRE_X + (x * scale) / 8;
    int by = CENTRE_Y - (y * scale) / 8;
    const SDL_Rect source = {static_cast<Sint16>(CENTRE_X + x), static_cast<Sint16>(CENTRE_Y - y), BLOCK, BLOCK};
    SDL_Rect to[COPIES];
    int n = 0;
    for (int dy = 0; dy <= 6; dy += 3) {
        for (int dx = 0; dx <= 6; dx += 3) {
            int jitter_x = random_draw() % 9 - 4;
            int jitter_y = random_draw() % 8;
            to[n++] = {static_cast<Sint16>(bx + dx + jitter_x), static_cast<Sint16>(by + dy - jitter_y), 0, 0};
        }
    }
    // Copying draws nothing, so the copies may follow all of the block's draws, in their order.
    copy_blocks(blast, source, to, n);
}

// A fifth of the blocks drop a speck near the centre, mirrored about the centre line.
void sprinkle_speck(SDL_Surface* blast, int x, int y, int frame)
{
    if (random_draw() % 5 != 0)
        return;
    Speck speck = speck_color(frame, random_draw);
    if (!blast)
        return;
    SDL_Rect at = {static_cast<Sint16>(CENTRE_X - x / 4), static_cast<Sint16>(CENTRE_Y - y / 4), 2, 2};
    fill_speck(blast, at, SDL_MapRGBA(blast->format, speck.r, speck.g, speck.b, speck.a));
}

}  // namespace

void burst_frame(SDL_Surface* blast, int frame)
{
    BurstLeaps* leaps = blast ? nullptr : burst_leaps();
    if (leaps && leaps->take(frame))
        return;
    std::uint32_t from = random_state();
    int scale = burst_scale(frame);
    // Every block's source lies in this part of the screen.
    if (blast)
        begin_block_copies(blast, {CENTRE_X - 256, CENTRE_Y - 378, 256 + 254 + BLOCK, 378 + BLOCK});
    for (int y = 0; y <= 378; y += BLOCK) {
        for (int x = -256; x <= 254; x += BLOCK) {
            stamp_block(blast, x, y, scale);
            sprinkle_speck(blast, x, y, frame);
        }
    }
    if (leaps)
        leaps->keep(frame, from);
    if (!blast)
        return;
    // The specks are partly transparent and blend with the picture as it is laid back.
    lay_blast(blast);
    platform().flip(screen);
}

namespace {

// Without a surface to build on, the crate only flashes.
void flash()
{
    fill(screen, nullptr, SDL_MapRGB(screen->format, 255, 255, 64));
    platform().flip(screen);
    platform().delay(1000);
    draw_level_backdrop();
}

}  // namespace

Speck speck_color(int frame, int (*draw)())
{
    int d = draw();
    if (d % 5 + frame > 9) {
        // Smoke darkens as the burst goes on.
        Uint8 v = static_cast<Uint8>(draw() % (128 - frame));
        Uint8 alpha = static_cast<Uint8>(draw() % 128 + 64);
        return {SPECK_SMOKE, v, v, v, alpha};
    }
    if (draw() % 5 == 0) {
        Uint8 red = static_cast<Uint8>(224 + draw() % 32);
        int t = 224 + draw() % 32;
        int c = draw();
        return {SPECK_RED_SPARK, red, wrapped_parity(t, c), 0, 128};
    }
    Uint8 red = static_cast<Uint8>(128 + draw() % 128);
    Uint8 green = static_cast<Uint8>(32 + draw() % 96);
    Uint8 blue = static_cast<Uint8>(draw() % 32);
    Uint8 alpha = static_cast<Uint8>(64 + draw() % 64);
    return {SPECK_FLAME, red, green, blue, alpha};
}

// The burst needs pixel bits beyond the colour masks for its alpha. A screen whose colours fill
// the whole pixel (16-bit 5-6-5, 24-bit) or that has a palette gets a 32-bit surface instead, so
// the burst looks the same on every display.
SDL_Surface* make_blast_surface()
{
    const SDL_PixelFormat* f = screen->format;
    Uint32 pixel_bits = f->BitsPerPixel >= 32 ? 0xFFFFFFFFu : (1u << f->BitsPerPixel) - 1u;
    Uint32 colour_bits = f->Rmask | f->Gmask | f->Bmask;
    Uint32 alpha_bits = ~colour_bits & pixel_bits;
    SDL_Surface* blast;
    if (f->BitsPerPixel <= 8 || alpha_bits == 0)
        blast = SDL_CreateRGBSurface(0, SCREEN_W, SCREEN_H, 32, 0x00FF0000u, 0x0000FF00u, 0x000000FFu,
                                     0xFF000000u);
    else
        blast = SDL_CreateRGBSurface(0, SCREEN_W, SCREEN_H, f->BitsPerPixel, f->Rmask, f->Gmask, f->Bmask,
                                     alpha_bits);
    // Untouched pixels must stay fully transparent.
    if (blast)
        SDL_FillRect(blast, nullptr, 0);
    return blast;
}

void set_blast_surface_maker(SDL_Surface* (*maker)())
{
    blast_surface_maker = maker ? maker : make_blast_surface;
}

namespace {

bool burst_running = false;

}  // namespace

bool bursting() { return burst_running; }

// Without pictures the burst's frames only take their events and random draws.
int detonate()
{
    SDL_Surface* blast = nullptr;
    if (screen) {
        platform().flip(screen);
        blast = blast_surface_maker();
        if (!blast) {
            flash();
            return 0;
        }
    }
    int result = 0;
    burst_running = true;
    // An event ends the burst only after the frame that read it.
    for (int frame = 0; frame < BURST_FRAMES && result == 0; ++frame) {
        Uint32 frame_start = platform().ticks();
        result = poll_burst_events();
        burst_frame(blast, frame);
        pace_frame(frame_start);
    }
    burst_running = false;
    if (blast)
        SDL_FreeSurface(blast);
    draw_level_backdrop();
    return result;
}
