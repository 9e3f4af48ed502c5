#include "screen/status_line.h"

#include <cstdio>
#include <cstring>

#include "screen/dirty_rects.h"
#include "screen/text.h"

void draw_status(int score, int level, bool show)
{
    char line[32];
    std::snprintf(line, sizeof line, "SCORE %05d  LEVEL %2d", score, level);
    int n = static_cast<int>(std::strlen(line));
    SDL_Rect rect;
    if (!element_rect(0, 0, font_cell_w() * n + 2, font_h() + 2, rect))
        return;
    if (show) {
        // The yellow copy two pixels down and right is the plain text's shadow.
        draw_text(2, 2, line, true);
        draw_text(0, 0, line, false);
    } else {
        erase_rect(&rect);
    }
    add_dirty_rect(&rect);
}
