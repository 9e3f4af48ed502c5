#pragma once
#include <SDL.h>

#include <cstring>

#include "base/screen.h"

// The screen's and the blast surface's formats: SDL picks its blitters between them from these,
// so whatever is learnt of SDL's blits holds for one pair.
struct BlastFormats {
    Uint8 screen_bytes, blast_bytes;
    Uint32 screen_masks[4], blast_masks[4];
    bool operator==(const BlastFormats& o) const { return std::memcmp(this, &o, sizeof o) == 0; }
};

inline BlastFormats blast_formats(const SDL_Surface* blast)
{
    BlastFormats f;
    std::memset(&f, 0, sizeof f);
    const SDL_PixelFormat* s = screen->format;
    const SDL_PixelFormat* b = blast->format;
    f.screen_bytes = s->BytesPerPixel;
    f.blast_bytes = b->BytesPerPixel;
    Uint32 sm[4] = {s->Rmask, s->Gmask, s->Bmask, s->Amask};
    Uint32 bm[4] = {b->Rmask, b->Gmask, b->Bmask, b->Amask};
    std::memcpy(f.screen_masks, sm, sizeof sm);
    std::memcpy(f.blast_masks, bm, sizeof bm);
    return f;
}
