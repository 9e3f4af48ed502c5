/*
 * Stores a picture as the runs of bytes that differ from a backdrop, and lays such runs back.
 * take_snapshot appends each run and its bytes in step, and put_back takes them in the same order,
 * so a running count is enough to find a run's bytes. Both call draw_held before they touch a
 * pixel.
 */
#include "replay/picture_snapshot.h"

#include <cstring>

#include "screen/held_draws.h"

PictureSnapshot take_snapshot(int frame, SDL_Surface* picture, SDL_Surface* backdrop)
{
    draw_held();
    PictureSnapshot snapshot;
    snapshot.frame = frame;
    snapshot.pitch = picture->pitch;
    bool locked = SDL_MUSTLOCK(picture);
    if (locked && SDL_LockSurface(picture) != 0)
        return snapshot;
    // Read after the lock, since SDL vouches for the pixel pointer of such a surface only while it
    // is locked.
    const auto* now = static_cast<const Uint8*>(picture->pixels);
    const auto* under = static_cast<const Uint8*>(backdrop->pixels);
    const int bpp = picture->format->BytesPerPixel;
    const int row_bytes = picture->w * bpp;
    for (int y = 0; y < picture->h; ++y) {
        const std::uint32_t row = static_cast<std::uint32_t>(y) * picture->pitch;
        const Uint8* line = now + row;
        const Uint8* base = under + static_cast<std::uint32_t>(y) * backdrop->pitch;
        if (std::memcmp(line, base, static_cast<std::size_t>(row_bytes)) == 0)
            continue;
        int x = 0;
        while (x < row_bytes) {
            if (std::memcmp(line + x, base + x, static_cast<std::size_t>(bpp)) == 0) {
                x += bpp;
                continue;
            }
            int end = x + bpp;
            // A run grows by whole pixels and stops at the row's end, which lets put_back move it
            // to rows of another pitch. At 4 bytes a pixel, differing pixels 2 to 4 give x = 8,
            // end = 20: 12 bytes.
            while (end < row_bytes && std::memcmp(line + end, base + end, static_cast<std::size_t>(bpp)) != 0)
                end += bpp;
            snapshot.runs.push_back({row + static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(end - x)});
            snapshot.pixels.insert(snapshot.pixels.end(), line + x, line + end);
            x = end;
        }
    }
    if (locked)
        SDL_UnlockSurface(picture);
    return snapshot;
}

void put_back(const PictureSnapshot& snapshot, SDL_Surface* picture)
{
    draw_held();
    bool locked = SDL_MUSTLOCK(picture);
    if (locked && SDL_LockSurface(picture) != 0)
        return;
    auto* pixels = static_cast<Uint8*>(picture->pixels);
    std::size_t from = 0;
    for (const PictureSnapshot::Run& run : snapshot.runs) {
        // The offset is split into row and byte by the old pitch and rebuilt with the new: 5128 at
        // pitch 2560 is row 2, byte 8, so 5208 at pitch 2600.
        std::uint32_t to = run.offset / snapshot.pitch * picture->pitch + run.offset % snapshot.pitch;
        std::memcpy(pixels + to, snapshot.pixels.data() + from, run.bytes);
        from += run.bytes;
    }
    if (locked)
        SDL_UnlockSurface(picture);
}
