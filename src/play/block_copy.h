#pragma once
#include <SDL.h>

// The burst stamps 49536 blocks of 6 by 6 pixels from the screen into its surface every frame,
// and one SDL_BlitSurface call each costs more than all the rest of the frame. These give the
// same pixels: once a frame the region the blocks come from is converted to the blast surface's
// format by a conversion learnt from SDL's own blits, and each block is then copied from it with
// SDL_BlitSurface's clipping. Where the conversion cannot be learnt, SDL_BlitSurface does it all.

// Converts the part of `screen` inside `region` for `blast`; call before the frame's blocks.
void begin_block_copies(SDL_Surface* blast, SDL_Rect region);
// Does what SDL_BlitSurface(screen, from, blast, to) does to `blast`; neither rectangle changes.
void copy_block(SDL_Surface* blast, const SDL_Rect& from, const SDL_Rect& to);
// The same for each of `count` destinations in turn, all from one source block.
void copy_blocks(SDL_Surface* blast, const SDL_Rect& from, const SDL_Rect* to, int count);
// Does what SDL_FillRect(blast, at, colour) does, for the burst's small specks.
void fill_speck(SDL_Surface* blast, const SDL_Rect& at, Uint32 colour);
// For tests: true makes every block an SDL_BlitSurface call and every speck an SDL_FillRect again; whether this frame's blocks
// are copied without SDL.
void use_sdl_blits_for_blocks(bool on);
bool copying_blocks_directly();
