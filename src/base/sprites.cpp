#include "base/sprites.h"

#include <SDL_image.h>
#include <cstdio>

SDL_Surface* images[NUM_IMAGES];

const char* const image_files[NUM_IMAGES] = {
    "title.png",  "cannon.png",    "bullet.png",  "wheel1.png",  "wheel2.png",
    "wheel3.png", "baddie1.png",   "panel.png",   "axis.png",    "tnt.png",
    "fuse.png",   "detonator.png", "plunger.png", "letters.png", "letters-yellow.png",
    "numbers.png", "numbers-yellow.png",
};

const SpriteSize shipped_sprite_sizes[NUM_IMAGES] = {
    {640, 208}, {24, 32}, {8, 8},   {16, 16},  {16, 16},  {16, 16},  {24, 24},  {32, 16},  {32, 32},
    {64, 64},   {96, 48}, {48, 40}, {24, 52},  {624, 16}, {624, 16}, {240, 16}, {240, 16},
};

namespace {

// Sizes the rules divide by or take remainders of; a sprite that would break them is refused
// at start-up instead of crashing in the middle of a game.
const char* unusable_size(ImageId id)
{
    const SDL_Surface* s = images[id];
    switch (id) {
    case IMG_BADDIE1:
        if (s->w < 2 || s->h < 2)
            return "The weight sprite must be at least 2 by 2 pixels";
        break;
    case IMG_WHEEL2:
    case IMG_WHEEL3:
        if (s->w != images[IMG_WHEEL1]->w || s->h != images[IMG_WHEEL1]->h)
            return "All three wheel frames must have the same size";
        break;
    case IMG_LETTERS:
        if (s->w < 26)
            return "The letter sheet must be at least 26 pixels wide";
        break;
    default:
        break;
    }
    return nullptr;
}

// Pictures SDL_image hands back that SDL's conversion would crash on (fuzzing found a broken
// BMP header that gives a palette format without a palette).
const char* unconvertible(const SDL_Surface* s)
{
    if (s->w < 1 || s->h < 1 || !s->pixels)
        return "The picture has no pixels";
    if (s->format->BitsPerPixel <= 8 && !s->format->palette)
        return "The picture has no palette";
    return nullptr;
}

// Takes ownership of what the loader made of the file (null when it failed).
bool adopt_sprite(ImageId id, SDL_Surface* loaded, const char* path)
{
    if (!loaded) {
        std::fprintf(stderr, "Error: Couldn't load image %s:\n%s\n", path, SDL_GetError());
        return false;
    }
    if (const char* reason = unconvertible(loaded)) {
        std::fprintf(stderr, "Error: Couldn't load image %s:\n%s\n", path, reason);
        SDL_FreeSurface(loaded);
        return false;
    }
    images[id] = SDL_DisplayFormatAlpha(loaded);
    SDL_FreeSurface(loaded);
    if (!images[id]) {
        std::fprintf(stderr, "Error: Couldn't convert image %s:\n%s\n", path, SDL_GetError());
        return false;
    }
    if (const char* reason = unusable_size(id)) {
        std::fprintf(stderr, "Error: Couldn't load image %s:\n%s\n", path, reason);
        return false;
    }
    return true;
}

}  // namespace

void clear_sprites()
{
    for (auto& image : images)
        image = nullptr;
}

bool load_sprite(ImageId id, const char* path) { return adopt_sprite(id, IMG_Load(path), path); }

bool load_sprite_rw(ImageId id, SDL_RWops* source, const char* path)
{
    return adopt_sprite(id, IMG_Load_RW(source, 1), path);
}

bool load_sprites()
{
    for (int i = 0; i < NUM_IMAGES; ++i) {
        char path[1024];
        std::snprintf(path, sizeof path, "data/images/%s", image_files[i]);
        if (!load_sprite(static_cast<ImageId>(i), path))
            return false;
    }
    return true;
}

void free_sprites()
{
    for (auto& image : images) {
        if (image) {
            SDL_FreeSurface(image);
            image = nullptr;
        }
    }
}
