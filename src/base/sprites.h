#pragma once
#include <SDL.h>

enum ImageId {
    IMG_TITLE,
    IMG_CANNON,
    IMG_BULLET,
    IMG_WHEEL1,
    IMG_WHEEL2,
    IMG_WHEEL3,
    IMG_BADDIE1,
    IMG_PANEL,
    IMG_AXIS,
    IMG_TNT,
    IMG_FUSE,
    IMG_DETONATOR,
    IMG_PLUNGER,
    IMG_LETTERS,
    IMG_LETTERS_YELLOW,
    IMG_NUMBERS,
    IMG_NUMBERS_YELLOW,
    NUM_IMAGES
};

// Display-format copies of the sprite files; null until loaded. Read-only outside this module.
extern SDL_Surface* images[NUM_IMAGES];
extern const char* const image_files[NUM_IMAGES];

struct SpriteSize {
    int w, h;
};
// The sizes of the artwork in data/images, which the rules measure by: a game played without
// pictures (a replay proved, no sprite loaded) takes them from here.
extern const SpriteSize shipped_sprite_sizes[NUM_IMAGES];

inline int sprite_w(ImageId id) { return images[id] ? images[id]->w : shipped_sprite_sizes[id].w; }
inline int sprite_h(ImageId id) { return images[id] ? images[id]->h : shipped_sprite_sizes[id].h; }

void clear_sprites();
// Loads data/images/<file> for every sprite in order; on the first failure prints the two-line
// message on standard error and returns false, leaving the sprites loaded so far in the table.
bool load_sprites();
// One sprite into images[id], from a file or from a stream that it closes, with the same
// conversion, checks and message as load_sprites. The wheel checks compare with images[IMG_WHEEL1].
bool load_sprite(ImageId id, const char* path);
bool load_sprite_rw(ImageId id, SDL_RWops* source, const char* path);
void free_sprites();
