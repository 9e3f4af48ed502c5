#include "replay/timeline.h"

#include <cstdio>

#include "base/rect_merge.h"
#include "base/screen.h"
#include "base/sprites.h"
#include "replay/play_time.h"
#include "screen/held_draws.h"
#include "screen/text.h"

namespace {

constexpr int BOX_W = 528;  // the end card's width: 21 cells, the longest time line
constexpr int FRAME = 2;
constexpr int GAP = 6;
constexpr int BAR_H = 14;
// The font has no colon nor slash: they, and the bar, are cut from the stem of the yellow 1, row
// by row, so they take the font's own bands of colour.
constexpr int STEM_X = 10;
constexpr int STEM_W = 4;
constexpr int STEM_TOP = 1;

void fill_grey(SDL_Surface* surface, SDL_Rect at, Uint8 grey) { fill(surface, &at, SDL_MapRGB(surface->format, grey, grey, grey)); }

// A piece of the stem, `w` wide and `h` high from its row `row`, at the same row of a cell at (x, top).
void stem(SDL_Surface* surface, int x, int top, int row, int w, int h)
{
    SDL_Rect from = rect_of(font_cell_w() + STEM_X, row, w, h);
    SDL_Rect to = rect_of(x, top + row, w, h);
    blit(images[IMG_NUMBERS_YELLOW], &from, surface, &to);
}

// The marks drawn as the font's glyphs are, two pixels a dot on rows 1 to 14.
void colon(SDL_Surface* surface, int x, int y)
{
    int centre = x + (font_cell_w() - STEM_W) / 2;
    stem(surface, centre, y, STEM_TOP + 2, STEM_W, 4);
    stem(surface, centre, y, STEM_TOP + 8, STEM_W, 4);
}

void slash(SDL_Surface* surface, int x, int y)
{
    for (int dot = 0; dot < 7; ++dot)
        stem(surface, x + 4 + 2 * (6 - dot), y, STEM_TOP + 2 * dot, STEM_W, 2);
}

}  // namespace

SDL_Rect timeline_box()
{
    int h = 2 * FRAME + 3 * GAP + font_h() + BAR_H + 2 * FRAME;
    // Under the end card's place, above the cannon at rest.
    return rect_of((SCREEN_W - BOX_W) / 2, SCREEN_H / 2 + 32, BOX_W, h);
}

void draw_timeline(SDL_Surface* surface, int frame, int total_frames)
{
    SDL_Rect box = timeline_box();
    fill_grey(surface, box, 160);
    fill_grey(surface, rect_of(box.x + FRAME, box.y + FRAME, box.w - 2 * FRAME, box.h - 2 * FRAME), 0);

    long long played = play_seconds(frame), whole = play_seconds(total_frames);
    char line[48];
    int n = std::snprintf(line, sizeof line, "%lld:%02lld / %lld:%02lld", played / 60, played % 60, whole / 60, whole % 60);
    int c = font_cell_w();
    int x = box.x + (box.w - c * n) / 2;
    int y = box.y + FRAME + GAP;
    draw_text(x, y, line, true);
    for (int i = 0; i < n; ++i) {
        if (line[i] == ':')
            colon(surface, x + c * static_cast<int>(i), y);
        else if (line[i] == '/')
            slash(surface, x + c * static_cast<int>(i), y);
    }

    int bar_x = box.x + FRAME + 3 * GAP, bar_y = y + font_h() + GAP;
    int inner_w = box.w - 2 * (FRAME + 3 * GAP) - 2 * FRAME;
    fill_grey(surface, rect_of(bar_x, bar_y, inner_w + 2 * FRAME, BAR_H + 2 * FRAME), 160);
    fill_grey(surface, rect_of(bar_x + FRAME, bar_y + FRAME, inner_w, BAR_H), 0);
    long long done = total_frames > 0 ? static_cast<long long>(inner_w) * frame / total_frames : 0;
    int filled = done < 0 ? 0 : done > inner_w ? inner_w : static_cast<int>(done);
    for (int at = 0; at < filled; at += STEM_W)
        stem(surface, bar_x + FRAME + at, bar_y + FRAME - STEM_TOP, STEM_TOP, filled - at < STEM_W ? filled - at : STEM_W,
             BAR_H);
}
