/*
 * Keeps the score and level, and picks the backdrop's colour from the level, two levels to a table
 * entry.
 */
#include "play/progress.h"

#include <cassert>

#include "play/play_state.h"
#include "screen/backdrop.h"

int score = 0;
int level = 1;

const LevelColor level_colors[10] = {
    {0, 0, 0},    {0, 64, 64},   {0, 64, 128}, {89, 67, 67},  {90, 100, 90},
    {142, 11, 11}, {85, 84, 6},  {34, 33, 134}, {84, 84, 21}, {126, 22, 27},
};

void start_progress()
{
    level = 1;
    score = 0;
}

void score_points(int points) { score += points; }

void next_level()
{
    // Stops at 20, which keeps level_color's index inside the table.
    if (level <= MAX_LEVEL - 1)
        ++level;
}

namespace {

// Runs on across games: start_progress does not reset it.
int backdrops = 0;

}  // namespace

int level_backdrops_drawn() { return backdrops; }

namespace {

const LevelColor& level_color()
{
    // The drop period (21 - level) and the colour table hold only for levels 1 to 20.
    assert(level >= 1 && level <= MAX_LEVEL);
    // Levels 1 and 2 give entry 0, levels 19 and 20 entry 9.
    return level_colors[(level - 1) / 2];
}

}  // namespace

void draw_level_backdrop()
{
    ++backdrops;
    const LevelColor& c = level_color();
    draw_backdrop(c.r, c.g, c.b);
}

void paint_level_backdrop(SDL_Surface* onto)
{
    const LevelColor& c = level_color();
    paint_backdrop(onto, c.r, c.g, c.b);
}
