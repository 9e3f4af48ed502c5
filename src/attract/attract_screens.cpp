/*
 * Draws the title screens: credits, instructions and hall of fame. Each one fills the whole shared
 * screen surface, lays out its text from tables of rows, and flips once at the end, so it can
 * follow any other screen. The display and the sprites must be ready before the first call.
 */
#include "attract/attract_screens.h"

#include <SDL.h>
#include <cstdio>

#include "base/hall_of_fame.h"
#include "base/platform.h"
#include "base/screen.h"
#include "base/sprites.h"
#include "screen/held_draws.h"
#include "screen/text.h"

namespace {

constexpr int CENTRED = -1;

const char* const rank_labels[NUM_HOF] = {"INCREDIBLE", "FABULOUS", "GREAT", "SUPER", "GOOD"};

struct TextLine {
    int rows;  // y in letter heights
    const char* text;
    bool yellow;
};

// Rows count up from the bottom edge.
const TextLine credit_lines[] = {
    {16, "INSPIRED BY A CLASSIC", false},
    {14, "ARCADE PROTOTYPE", false},
    {10, "PROGRAMMING", false},
    {8, "THE WOBBLEBOOM TEAM", false},
    {6, "2026", false},
    {4, "FREE SOFTWARE", false},
};

// Rows count down from the top edge here, as draw_instructions passes a top of 0 and a sign of 1.
const TextLine instruction_lines[] = {
    {4, "WOBBLEBOOM", false},
    {5, "INSTRUCTIONS", false},
    {8, "BALANCE THE TEETER TOTTER", true},
    {10, "BY MOVING THE CANNON", true},
    {12, "OR BY CATCHING THE WEIGHTS", true},
    {16, "BONUS FOR WEIGHTS CAUGHT", true},
    {20, "WEIGHTS DESTROY CANNON", true},
    {24, "CANNON BALLS", true},
    {26, "DESTROY WEIGHTS", true},
};

const TextLine hall_of_fame_heading[] = {
    {1, "WOBBLEBOOM", false},
    {2, "HALL OF FAME", false},
};

const TextLine hall_of_fame_footer[] = {
    {16, "JOIN THE WOBBLEBOOM", true},
    {18, "HALL OF FAME", true},
    {20, "BY ENTERING YOUR INITIALS", true},
    {22, "FOR A HIGH SCORE", true},
};

void fill_screen(Uint8 r, Uint8 g, Uint8 b) { fill(screen, nullptr, SDL_MapRGB(screen->format, r, g, b)); }

// With top at the screen's height and row_sign -1, row 4 of 16-pixel letters starts 64 pixels
// above the bottom edge.
template <int N>
void draw_lines(const TextLine (&lines)[N], int top, int row_sign)
{
    int h = font_h();
    for (const TextLine& line : lines)
        draw_text(CENTRED, top + row_sign * line.rows * h, line.text, line.yellow);
}

void draw_title()
{
    SDL_Rect at = {static_cast<Sint16>((screen->w - sprite_w(IMG_TITLE)) / 2), 0, 0, 0};
    blit(images[IMG_TITLE], nullptr, screen, &at);
}

void draw_hall_of_fame_entry(int i)
{
    // Three initials fill cells 4 to 6 and a five-digit score cells 8 to 12, which leaves a blank
    // cell before the next column.
    int cell = font_cell_w();
    int y = hall_of_fame_row(i, font_h());
    char score_text[10];
    std::snprintf(score_text, sizeof score_text, "%5d", hof_scores[i]);
    draw_text(4 * cell, y, hof_names[i], true);
    draw_text(8 * cell, y, score_text, true);
    draw_text(14 * cell, y, rank_labels[i], true);
}

}  // namespace

// Entries stand one and a half letters apart from row 4 down: with 16-pixel letters, entry 1 is at
// 2400 / 100 + 64 = 88. Multiplying first keeps the half that 150 / 100 alone would lose.
int hall_of_fame_row(int i, int letter_h) { return (letter_h * i * 150) / 100 + 4 * letter_h; }

void draw_credits()
{
    fill_screen(255, 255, 255);
    draw_title();
    draw_lines(credit_lines, screen->h, -1);
    platform().flip(screen);
}

void draw_instructions()
{
    fill_screen(0, 0, 0);
    draw_lines(instruction_lines, 0, 1);
    platform().flip(screen);
}

void draw_hall_of_fame()
{
    fill_screen(0, 0, 0);
    draw_lines(hall_of_fame_heading, 0, 1);
    for (int i = 0; i < NUM_HOF; ++i)
        draw_hall_of_fame_entry(i);
    draw_lines(hall_of_fame_footer, 0, 1);
    platform().flip(screen);
}
