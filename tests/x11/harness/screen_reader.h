#pragma once
#include <string>

#include "picture.h"

// What the game's screens look like, from its own sprite files: where each element stands and
// how to recognise it (and its text) in a screenshot.
namespace look {

constexpr Rgb BLACK = {0, 0, 0};
constexpr Rgb WHITE = {255, 255, 255};

constexpr int CELL = 24;      // letter cell width
constexpr int LETTER_H = 16;  // letter height, the line unit of the attract screens
constexpr int PLANK_REST_Y = 368;
constexpr int CANNON_REST_X = 308;  // body's left edge with the cannon centred
constexpr int CANNON_REST_Y = 336;
constexpr int BODY_W = 24;

int hook_x(int i);
// x that centres a line of n cells.
int centred(int n);

// Reads n cells of text in the game's font at (x, y): each cell becomes the letter or digit that
// fits it best, or a space. `shadowed` reads the status line, whose plain text lies on a
// yellow copy two pixels down and right.
std::string read_text(const Picture& shot, int x, int y, int cells, bool yellow, Rgb background,
                      bool shadowed = false);
// A centred line of unknown length, without its surrounding spaces.
std::string read_centred(const Picture& shot, int y, bool yellow, Rgb background);
// The status line, e.g. "SCORE 00000  LEVEL  1".
std::string read_status(const Picture& shot, Rgb background = BLACK);

// The play field's background colour, from the strip left of the first hook where nothing but
// a chip or the debris of a wreck ever passes.
Rgb background(const Picture& shot);

// Attract screens.
bool credits_shown(const Picture& shot);
bool instructions_shown(const Picture& shot);
bool hall_of_fame_shown(const Picture& shot);
bool play_field_shown(const Picture& shot);

// The share of the title picture that is shown at its place on the credits screen.
double title_match(const Picture& shot);
// The share of the pivot stack (fuse, TNT crate, axis) shown at its place.
double pivot_match(const Picture& shot, Rgb background = BLACK);
// The y of plank tile k (at x = 32 k), -1 when no tile is found in that column.
int plank_tile_y(const Picture& shot, int k, Rgb background = BLACK);
constexpr int PLANK_TILES = 20;
bool plank_level(const Picture& shot, Rgb background = BLACK);
// The weight on hook i at its hanging height.
bool weight_on_hook(const Picture& shot, int i, Rgb background = BLACK);
int weights_on_hooks(const Picture& shot, Rgb background = BLACK);

struct Found {
    int x = -1, y = -1;
    explicit operator bool() const { return x >= 0; }
};
// The top of the lowest weight in the column of hook i above the plank (its hook height when it
// still hangs), -1 when the column is empty.
int lowest_weight_y(const Picture& shot, int i, Rgb background = BLACK);
// The cannon's body (its top-left corner), searched along the plank.
Found find_cannon(const Picture& shot, Rgb background = BLACK, int x0 = 0, int x1 = 640 - BODY_W);
// A cannonball in flight between x0 and x1 above the plank.
Found find_cannonball(const Picture& shot, int x0, int x1, Rgb background = BLACK);
// The burst: the middle of the screen, where in play only weights fall, is full of flying pieces.
bool burst_shown(const Picture& shot, Rgb background = BLACK);

}  // namespace look
