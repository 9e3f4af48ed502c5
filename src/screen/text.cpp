/*
 * Draws strings as fixed-width cells cut from sprite sheets of letters and digits. draw_text moves
 * the pen one cell per byte, and draw_glyph clips each cell to the screen and hands it to blit, so
 * glyphs can wait in a held list. Cell sizes come from the sheets on each call, so the sprites
 * must be loaded first.
 */
#include "screen/text.h"

#include <SDL.h>
#include <cstring>

#include "base/screen.h"
#include "base/sprites.h"
#include "screen/held_draws.h"

int font_cell_w() { return sprite_w(IMG_LETTERS) / 26; }

int font_h() { return sprite_h(IMG_LETTERS); }

namespace {

void draw_glyph(ImageId sheet, int index, int height, int x, int y)
{
    int c = font_cell_w();
    // A pen that has run far off the screen draws nothing rather than wrap the 16-bit fields.
    if (x >= screen->w || x + c <= 0 || y >= screen->h || y + height <= 0)
        return;
    SDL_Rect src = {static_cast<Sint16>(index * c), 0, static_cast<Uint16>(c),
                    static_cast<Uint16>(height)};
    SDL_Rect dst = {static_cast<Sint16>(x), static_cast<Sint16>(y), 0, 0};
    blit(images[sheet], &src, screen, &dst);
}

}  // namespace

void draw_text(int x, int y, const char* text, bool yellow)
{
    int c = font_cell_w();
    int n = static_cast<int>(std::strlen(text));
    if (x == -1) {
        int spare = screen->w - n * c;
        // A line wider than the screen is rounded outwards: spare -5 gives x = -3, where plain
        // division would give -2.
        x = spare >= 0 ? spare / 2 : -((1 - spare) / 2);
    }
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p, x += c) {
        if (*p >= 'A' && *p <= 'Z')
            draw_glyph(yellow ? IMG_LETTERS_YELLOW : IMG_LETTERS, *p - 'A', sprite_h(IMG_LETTERS), x, y);
        else if (*p >= '0' && *p <= '9')
            draw_glyph(yellow ? IMG_NUMBERS_YELLOW : IMG_NUMBERS, *p - '0', sprite_h(IMG_NUMBERS), x, y);
    }
}
