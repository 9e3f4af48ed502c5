/*
 * Copies small blocks from the screen into the blast surface by way of a converted snapshot of the
 * screen. begin_block_copies opens each frame: it learns the conversion if the formats changed,
 * clips the wanted region, sets the mode and fills the snapshot. copy_blocks and fill_speck then
 * rely on that mode and on the bounds kept in `unclipped`, and go back to SDL calls where the
 * direct path does not apply. Screen changes made after the snapshot do not show in blocks copied
 * directly until the next begin_block_copies.
 */
#include "play/block_copy.h"

#include <cstring>

#include "base/screen.h"
#include "play/blast_formats.h"
#include "screen/blit_clip.h"
#include "screen/held_draws.h"

namespace {

// copy_blocks writes out its six row copies by hand, so changing this size means changing those
// lines as well.
constexpr int BLOCK = 6;

enum CopyMode { BY_SDL, FROM_TABLE, WITH_ALPHA_BITS };

bool sdl_forced = false;
bool learnt = false;
BlastFormats learnt_for;
CopyMode learnt_mode = BY_SDL;
CopyMode mode = BY_SDL;  // of the current frame
Uint32 table[1 << 16];  // 16-bit screen pixel to blast pixel
Uint32 alpha_bits = 0;  // 32-bit: the colour bits pass unchanged and these are set

// The part of `converted` that holds this frame's pixels. It means nothing while the mode is
// BY_SDL, as an early return in begin_block_copies leaves the old value here.
SDL_Rect region = {0, 0, 0, 0};
// Indexed by screen coordinates, not by offsets into the region, so the region must stay within
// SCREEN_W by SCREEN_H.
Uint32 converted[SCREEN_H][SCREEN_W];

// Where a whole block may be read from and written to without clipping, for this frame's blast
// surface: offsets from the least corner, compared unsigned so one test covers both sides.
struct Unclipped {
    // Null turns off the unclipped path in copy_blocks and the direct fill in fill_speck.
    const SDL_Surface* blast;
    int from_x, from_y, to_x, to_y;
    unsigned from_w, from_h, to_w, to_h;
} unclipped = {nullptr, 0, 0, 0, 0, 0, 0, 0, 0};

// The greatest offset at which a whole block still fits: a length of 640 gives 634. A length under
// 6 gives 0, which would still let offset 0 through, so begin_block_copies leaves the blast null
// in that case.
unsigned span(int length) { return length >= BLOCK ? static_cast<unsigned>(length - BLOCK) : 0u; }

// Any depth other than 2 bytes is read as 4, so 3-byte surfaces must not come here; learn turns
// them away first.
Uint32 pixel_at(const SDL_Surface* s, int x, int y)
{
    const Uint8* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
    if (s->format->BytesPerPixel == 2)
        return reinterpret_cast<const Uint16*>(row)[x];
    return reinterpret_cast<const Uint32*>(row)[x];
}

void set_pixel(SDL_Surface* s, int x, int y, Uint32 value)
{
    Uint8* row = static_cast<Uint8*>(s->pixels) + y * s->pitch;
    if (s->format->BytesPerPixel == 2)
        reinterpret_cast<Uint16*>(row)[x] = static_cast<Uint16>(value);
    else
        reinterpret_cast<Uint32*>(row)[x] = value;
}

// Every sample of the screen's format blitted by SDL itself into the blast's format; the
// result is read back as the conversion.
CopyMode learn(const SDL_Surface* blast)
{
    const SDL_PixelFormat* s = screen->format;
    const SDL_PixelFormat* b = blast->format;
    bool sixteen = s->BytesPerPixel == 2 && b->BytesPerPixel == 4;
    bool same_colours = s->BytesPerPixel == 4 && b->BytesPerPixel == 4 && s->Rmask == b->Rmask &&
                        s->Gmask == b->Gmask && s->Bmask == b->Bmask;
    if (!sixteen && !same_colours)
        return BY_SDL;
    // For 16 bits, 256 by 256 samples cover every pixel value once: x = 0x34, y = 0x12 is sample
    // 0x1234, and its result lands in table[0x1234]. For 32 bits there is one row for each channel
    // and a fourth of mixed bits.
    int w = 256, h = sixteen ? 256 : 4;
    SDL_Surface* from = SDL_CreateRGBSurface(0, w, h, s->BitsPerPixel, s->Rmask, s->Gmask, s->Bmask, s->Amask);
    SDL_Surface* to = SDL_CreateRGBSurface(0, w, h, b->BitsPerPixel, b->Rmask, b->Gmask, b->Bmask, b->Amask);
    CopyMode result = BY_SDL;
    if (from && to) {
        Uint32 colours = s->Rmask | s->Gmask | s->Bmask;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                Uint32 v = static_cast<Uint32>(x);
                // 32 bits: each channel through all its values, with and without the spare bits.
                Uint32 sample = sixteen ? static_cast<Uint32>(y * 256 + x)
                                        : ((v * 0x01010101u) & (y == 0 ? s->Rmask : y == 1 ? s->Gmask : s->Bmask)) |
                                              (y == 3 ? (v * 0x9E3779B9u) : 0u) | (x % 2 ? ~colours : 0u);
                set_pixel(from, x, y, sample);
            }
        }
        SDL_BlitSurface(from, nullptr, to, nullptr);
        if (sixteen) {
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    table[y * 256 + x] = pixel_at(to, x, y);
            // No check is needed here, as the table holds SDL's own answer for every possible
            // pixel.
            result = FROM_TABLE;
        } else {
            // Here the conversion is a guess, that colours pass unchanged and the alpha bits are
            // set. A single sample that differs sends every block back to SDL.
            alpha_bits = b->Amask;
            result = WITH_ALPHA_BITS;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    if (pixel_at(to, x, y) != ((pixel_at(from, x, y) & colours) | alpha_bits))
                        result = BY_SDL;
        }
    }
    SDL_FreeSurface(from);
    SDL_FreeSurface(to);
    return result;
}

void convert_region()
{
    bool lock = SDL_MUSTLOCK(screen);
    if (lock && SDL_LockSurface(screen) < 0) {
        // Without the lock the snapshot cannot be filled, so the whole frame falls back to SDL.
        mode = BY_SDL;
        return;
    }
    for (int y = region.y; y < region.y + region.h; ++y) {
        const Uint8* row = static_cast<const Uint8*>(screen->pixels) + y * screen->pitch;
        Uint32* out = converted[y];
        if (mode == FROM_TABLE) {
            const Uint16* in = reinterpret_cast<const Uint16*>(row);
            for (int x = region.x; x < region.x + region.w; ++x)
                out[x] = table[in[x]];
        } else {
            const Uint32* in = reinterpret_cast<const Uint32*>(row);
            // With alpha bits 0xff000000 and colours in the low 24 bits, 0xab123456 becomes
            // 0xff123456: the screen's spare bits are dropped before alpha is set.
            Uint32 colours = ~alpha_bits & (screen->format->Rmask | screen->format->Gmask | screen->format->Bmask);
            for (int x = region.x; x < region.x + region.w; ++x)
                out[x] = (in[x] & colours) | alpha_bits;
        }
    }
    if (lock)
        SDL_UnlockSurface(screen);
}

void sdl_blit(SDL_Surface* blast, const SDL_Rect& from, const SDL_Rect& to)
{
    draw_held();
    // SDL_BlitSurface writes the clipped rectangle back into its destination argument, so it gets
    // copies and the caller's rectangles stay as they were.
    SDL_Rect f = from, t = to;
    SDL_BlitSurface(screen, &f, blast, &t);
}

void copy_clipped(SDL_Surface* blast, const SDL_Rect& from, const SDL_Rect& to)
{
    int sx = from.x, sy = from.y, w = from.w, h = from.h;
    int dx = to.x, dy = to.y;
    const SDL_Rect& clip = blast->clip_rect;
    clip_blit_axis(sx, dx, w, screen->w, clip.x, clip.w);
    clip_blit_axis(sy, dy, h, screen->h, clip.y, clip.h);
    if (w <= 0 || h <= 0)
        return;
    // Outside the region the snapshot may hold pixels of an earlier frame, so SDL reads the screen
    // itself, with the rectangles as first given.
    if (sx < region.x || sy < region.y || sx + w > region.x + region.w || sy + h > region.y + region.h) {
        sdl_blit(blast, from, to);
        return;
    }
    // Four bytes a pixel is certain here, as learn accepts no other blast format for the direct
    // modes.
    Uint8* out = static_cast<Uint8*>(blast->pixels) + dy * blast->pitch + dx * 4;
    for (int row = 0; row < h; ++row, out += blast->pitch)
        std::memcpy(out, &converted[sy + row][sx], static_cast<size_t>(w) * 4);
}

}  // namespace

// Takes effect at the next begin_block_copies; the current frame keeps its mode.
void use_sdl_blits_for_blocks(bool on) { sdl_forced = on; }

bool copying_blocks_directly() { return mode != BY_SDL; }

void begin_block_copies(SDL_Surface* blast, SDL_Rect wanted)
{
    draw_held();
    // Set before any early return, so that each of them leaves the frame to SDL.
    mode = BY_SDL;
    unclipped.blast = nullptr;
    // A colour key or a surface alpha on the screen would make SDL blend, not convert.
    if (sdl_forced || (screen->flags & (SDL_SRCCOLORKEY | SDL_SRCALPHA)) != 0)
        return;
    BlastFormats now = blast_formats(blast);
    if (!learnt || !(now == learnt_for)) {
        learnt_mode = learn(blast);
        learnt_for = now;
        learnt = true;
    }
    // Clips the wanted region to the screen and to the snapshot's size. The far edge is taken from
    // the unclipped corner: x = -10 with w = 100 gives 0 to 90, not 0 to 100.
    int x0 = wanted.x < 0 ? 0 : wanted.x;
    int y0 = wanted.y < 0 ? 0 : wanted.y;
    int x1 = wanted.x + wanted.w, y1 = wanted.y + wanted.h;
    int right = screen->w < SCREEN_W ? screen->w : SCREEN_W;
    int bottom = screen->h < SCREEN_H ? screen->h : SCREEN_H;
    x1 = x1 > right ? right : x1;
    y1 = y1 > bottom ? bottom : y1;
    if (x1 <= x0 || y1 <= y0)
        return;
    region = {static_cast<Sint16>(x0), static_cast<Sint16>(y0), static_cast<Uint16>(x1 - x0),
              static_cast<Uint16>(y1 - y0)};
    // The region and mode must be set before convert_region, which reads both and may put the mode
    // back to BY_SDL.
    mode = learnt_mode;
    const SDL_Rect& clip = blast->clip_rect;
    bool blocks_fit = region.w >= BLOCK && region.h >= BLOCK && clip.w >= BLOCK && clip.h >= BLOCK;
    unclipped = {blocks_fit ? blast : nullptr, region.x, region.y, clip.x, clip.y,
                 span(region.w), span(region.h), span(clip.w), span(clip.h)};
    if (mode != BY_SDL)
        convert_region();
}

void copy_blocks(SDL_Surface* blast, const SDL_Rect& from, const SDL_Rect* to, int count)
{
    if (mode == BY_SDL) {
        for (int i = 0; i < count; ++i)
            sdl_blit(blast, from, to[i]);
        return;
    }
    // A corner left of or above the region wraps to a huge unsigned number and fails: with from_x
    // = 10, x = 5 gives 4294967291. With a region 640 wide at 0, x = 634 passes and 635 does not.
    bool whole_source = blast == unclipped.blast && from.w == BLOCK && from.h == BLOCK &&
                        static_cast<unsigned>(from.x - unclipped.from_x) <= unclipped.from_w &&
                        static_cast<unsigned>(from.y - unclipped.from_y) <= unclipped.from_h;
    if (!whole_source) {
        for (int i = 0; i < count; ++i)
            copy_clipped(blast, from, to[i]);
        return;
    }
    // The block's rows, read once for all its copies.
    Uint32 rows[BLOCK][BLOCK];
    for (int row = 0; row < BLOCK; ++row)
        std::memcpy(rows[row], &converted[from.y + row][from.x], sizeof rows[row]);
    const int pitch = blast->pitch;
    Uint8* const pixels = static_cast<Uint8*>(blast->pixels);
    const SDL_Rect& clip = blast->clip_rect;
    for (int i = 0; i < count; ++i) {
        const int x = to[i].x, y = to[i].y;
        if (static_cast<unsigned>(x - unclipped.to_x) <= unclipped.to_w &&
            static_cast<unsigned>(y - unclipped.to_y) <= unclipped.to_h) {
            Uint8* out = pixels + y * pitch + x * 4;
            std::memcpy(out, rows[0], sizeof rows[0]);
            std::memcpy(out + pitch, rows[1], sizeof rows[1]);
            std::memcpy(out + 2 * pitch, rows[2], sizeof rows[2]);
            std::memcpy(out + 3 * pitch, rows[3], sizeof rows[3]);
            std::memcpy(out + 4 * pitch, rows[4], sizeof rows[4]);
            std::memcpy(out + 5 * pitch, rows[5], sizeof rows[5]);
            continue;
        }
        // With the whole source on the screen, SDL's clipping leaves the part of the block that
        // lies inside the clip rectangle.
        int x0 = x > clip.x ? x : clip.x, y0 = y > clip.y ? y : clip.y;
        // With the clip rectangle starting at 0, a block at x = -2 covers columns 0 to 3 and takes
        // them from columns 2 to 5 of `rows`. A block wholly outside leaves an empty range, and
        // nothing is written.
        int x1 = x + BLOCK < clip.x + clip.w ? x + BLOCK : clip.x + clip.w;
        int y1 = y + BLOCK < clip.y + clip.h ? y + BLOCK : clip.y + clip.h;
        for (int row = y0; row < y1; ++row) {
            Uint32* out = reinterpret_cast<Uint32*>(pixels + row * pitch);
            for (int column = x0; column < x1; ++column)
                out[column] = rows[row - y][column - x];
        }
    }
}

void copy_block(SDL_Surface* blast, const SDL_Rect& from, const SDL_Rect& to) { copy_blocks(blast, from, &to, 1); }

void fill_speck(SDL_Surface* blast, const SDL_Rect& at, Uint32 colour)
{
    // A direct mode means 4-byte pixels, and the match means the surface is the one
    // begin_block_copies was given; the loop below needs both.
    if (mode == BY_SDL || blast != unclipped.blast) {
        SDL_Rect r = at;
        SDL_FillRect(blast, &r, colour);
        return;
    }
    // SDL_FillRect fills what the rectangle shares with the clip rectangle.
    const SDL_Rect& clip = blast->clip_rect;
    // At x = -1 and 3 wide, with the clip starting at 0, columns 0 and 1 are filled. The colour is
    // stored as it is, so it must already be in the blast surface's format.
    int x0 = at.x > clip.x ? at.x : clip.x;
    int y0 = at.y > clip.y ? at.y : clip.y;
    int x1 = at.x + at.w < clip.x + clip.w ? at.x + at.w : clip.x + clip.w;
    int y1 = at.y + at.h < clip.y + clip.h ? at.y + at.h : clip.y + clip.h;
    for (int y = y0; y < y1; ++y) {
        Uint32* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(blast->pixels) + y * blast->pitch);
        for (int x = x0; x < x1; ++x)
            row[x] = colour;
    }
}
