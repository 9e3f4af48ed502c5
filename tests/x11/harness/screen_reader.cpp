/*
 * Recognises the game's screens and moving pieces by rebuilding their look from the sprite files
 * and comparing it with a screenshot. Still elements are checked at known coordinates with match,
 * moving ones are looked for with search, and text is read by drawing candidate characters and
 * keeping the one with the smallest colour difference. Coordinates are those of a 640x480 picture,
 * so larger screenshots have to be scaled down first. In play the caller passes the background
 * colour, because sprites are blended over it before comparing.
 */
#include "screen_reader.h"

#include <cstdlib>
#include <limits>
#include <vector>

namespace look {

namespace {

struct Sprites {
    Sprite title{"title.png"}, letters{"letters.png"}, letters_yellow{"letters-yellow.png"},
        numbers{"numbers.png"}, numbers_yellow{"numbers-yellow.png"}, panel{"panel.png"},
        axis{"axis.png"}, tnt{"tnt.png"}, fuse{"fuse.png"}, cannon{"cannon.png"},
        bullet{"bullet.png"}, weight{"baddie1.png"};
};

// Loads the files on the first call and keeps them for later ones; a file that cannot be read
// makes the Sprite constructor throw from here.
const Sprites& sprites()
{
    static const Sprites s;
    return s;
}

// Glyphs lie side by side in the sheets, so 'C' starts at 2 * 24 = 48. A space, or the '?' of an
// unread cell, draws nothing and leaves the background.
void draw_char(Picture& onto, char c, int x, int y, bool yellow)
{
    const Sprites& s = sprites();
    if (c >= 'A' && c <= 'Z')
        (yellow ? s.letters_yellow : s.letters).draw_part(onto, x, y, (c - 'A') * CELL, 0, CELL, LETTER_H);
    else if (c >= '0' && c <= '9')
        (yellow ? s.numbers_yellow : s.numbers).draw_part(onto, x, y, (c - '0') * CELL, 0, CELL, LETTER_H);
}

long difference(const Picture& shot, int x, int y, const Picture& expected)
{
    long sum = 0;
    for (int j = 0; j < expected.height(); ++j)
        for (int i = 0; i < expected.width(); ++i) {
            Rgb e = expected.at(i, j);
            // A pixel outside the screenshot costs at least 255 per channel, so text running off
            // the edge fits badly instead of being ignored.
            Rgb s = shot.inside(x + i, y + j) ? shot.at(x + i, y + j) : Rgb{-255, -255, -255};
            sum += std::abs(e.r - s.r) + std::abs(e.g - s.g) + std::abs(e.b - s.b);
        }
    return sum;
}

Picture crop(const Picture& p, int x, int y, int w, int h)
{
    Picture c(w, h);
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
            c.set(i, j, p.at(x + i, y + j));
    return c;
}

// Searches a rectangle of top-left positions for the expected picture; the best position whose
// match reaches `threshold` wins. A few key pixels (those unlike the background) are tried first.
Found search(const Picture& shot, const Picture& expected, int x0, int x1, int y0, int y1,
             Rgb background, double threshold)
{
    std::vector<std::pair<int, int>> keys;
    for (int j = 0; j < expected.height(); ++j)
        for (int i = 0; i < expected.width(); ++i)
            if (!near(expected.at(i, j), background))
                keys.push_back({i, j});
    std::vector<std::pair<int, int>> probe;
    // The step spreads at most 16 probes over the key pixels: 100 keys give a step of 7 and 15
    // probes. Adding 1 keeps the step from being zero when there are fewer than 16 keys.
    for (size_t k = 0; k < keys.size(); k += keys.size() / 16 + 1)
        probe.push_back(keys[k]);
    Found best;
    double best_match = threshold;
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            int good = 0;
            for (auto [i, j] : probe)
                if (shot.inside(x + i, y + j) && near(shot.at(x + i, y + j), expected.at(i, j)))
                    ++good;
            // Three quarters of the probes must fit before the costly full match is made: 12 of
            // 15. With no key pixels the test lets the position through.
            if (good * 4 < static_cast<int>(probe.size()) * 3)
                continue;
            double m = match(shot, x, y, expected);
            // Equal scores replace the earlier find, so on a tie the lowest position wins, then
            // the rightmost.
            if (m >= best_match) {
                best_match = m;
                best = {x, y};
            }
        }
    }
    return best;
}

}  // namespace

// Hooks 0 to 8 run from x = 54 to 246; hooks 9 to 17 run inwards from the right, from 562 down to
// 370, mirroring the left group.
int hook_x(int i) { return i < 9 ? 54 + 24 * i : 778 - 24 * i; }

int centred(int n) { return (640 - n * CELL) / 2; }

std::string read_text(const Picture& shot, int x, int y, int cells, bool yellow, Rgb background,
                      bool shadowed)
{
    static const std::string candidates = " ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string text;
    for (int k = 0; k < cells; ++k) {
        // The shadow of the character before reaches two pixels into this cell, so the last result
        // is needed to draw the cell as shown.
        char previous = k > 0 ? text.back() : ' ';
        char best = '?';
        long best_difference = std::numeric_limits<long>::max();
        for (char c : candidates) {
            Picture cell(CELL, LETTER_H, background);
            // Shadows are drawn first because the plain glyph lies on top of them.
            if (shadowed) {
                draw_char(cell, previous, 2 - CELL, 2, true);
                draw_char(cell, c, 2, 2, true);
            }
            draw_char(cell, c, 0, 0, yellow);
            long d = difference(shot, x + k * CELL, y, cell);
            // Ties keep the earlier candidate, and the space comes first in the list.
            if (d < best_difference) {
                best_difference = d;
                best = c;
            }
        }
        // A cell that nothing fits (covered, or not text at all) reads as '?'.
        if (best_difference > static_cast<long>(CELL * LETTER_H) * 3 * 24)
            best = '?';
        text += best;
    }
    return text;
}

std::string read_centred(const Picture& shot, int y, bool yellow, Rgb background)
{
    // A centred line starts at 320 - 12 n: x = 8 (mod 24) for an even length, 20 for an odd one.
    std::string best;
    // Both phases are tried: ten cells start at 200 = 8 + 8 * 24, eleven at 188 = 20 + 7 * 24. The
    // second reading replaces a non-empty first one only when it has text and no '?'.
    for (int x0 : {8, 20}) {
        std::string text = read_text(shot, x0, y, (640 - x0) / CELL, yellow, background);
        size_t first = text.find_first_not_of(' ');
        size_t last = text.find_last_not_of(' ');
        text = first == std::string::npos ? "" : text.substr(first, last - first + 1);
        // The wrong phase cuts every glyph in two and reads as unknown cells.
        if (best.empty() || (text.find('?') == std::string::npos && !text.empty()))
            best = text;
    }
    return best;
}

std::string read_status(const Picture& shot, Rgb background)
{
    return read_text(shot, 0, 0, 21, false, background, true);
}

double title_match(const Picture& shot)
{
    return match(shot, (640 - sprites().title.width()) / 2, 0, over(sprites().title, WHITE));
}

bool credits_shown(const Picture& shot)
{
    // The width is checked first because count_not skips pixels outside the picture, so a smaller
    // one could pass the white strips unseen.
    return shot.width() == 640 && shot.count_not(0, 208, 640, 8, WHITE) == 0 &&
           shot.count_not(0, 470, 40, 10, WHITE) == 0 && title_match(shot) > 0.98;
}

bool instructions_shown(const Picture& shot)
{
    return read_text(shot, centred(10), 4 * LETTER_H, 10, false, BLACK) == "WOBBLEBOOM" &&
           read_text(shot, centred(12), 5 * LETTER_H, 12, false, BLACK) == "INSTRUCTIONS";
}

bool hall_of_fame_shown(const Picture& shot)
{
    return read_text(shot, centred(10), LETTER_H, 10, false, BLACK) == "WOBBLEBOOM" &&
           read_text(shot, centred(12), 2 * LETTER_H, 12, false, BLACK) == "HALL OF FAME";
}

Rgb background(const Picture& shot)
{
    // Seven points on a slanting line, from (13, 60) to (25, 300), vote by exact colour. Four
    // equal ones decide, so up to three may be covered by something else; without a majority the
    // topmost sample is returned.
    std::vector<Rgb> samples;
    for (int y = 60; y <= 300; y += 40)
        samples.push_back(shot.at(10 + y / 20, y));
    for (const Rgb& candidate : samples) {
        int same = 0;
        for (const Rgb& other : samples)
            same += near(candidate, other, 0);
        if (same * 2 > static_cast<int>(samples.size()))
            return candidate;
    }
    return samples.front();
}

bool play_field_shown(const Picture& shot)
{
    return read_status(shot, background(shot)).substr(0, 6) == "SCORE ";
}

double pivot_match(const Picture& shot, Rgb background)
{
    const Sprites& s = sprites();
    // The order matters, since later sprites cover earlier ones: the crate over the fuse, the axis
    // over both.
    Picture expected(96, 96, background);
    s.fuse.draw(expected, 0, 48);
    s.tnt.draw(expected, 16, 32);
    s.axis.draw(expected, 32, 0);
    return match(shot, 272, 384, expected);
}

int plank_tile_y(const Picture& shot, int k, Rgb background)
{
    Found f = search(shot, over(sprites().panel, background), 32 * k, 32 * k, 240, 464, background, 0.8);
    return f.y;
}

bool plank_level(const Picture& shot, Rgb background)
{
    for (int k = 0; k < PLANK_TILES; ++k)
        if (match(shot, 32 * k, PLANK_REST_Y, over(sprites().panel, background)) < 0.9)
            return false;
    return true;
}

bool weight_on_hook(const Picture& shot, int i, Rgb background)
{
    // The two top rows may carry the status line's shadow.
    Picture weight = over(sprites().weight, background);
    // The crop drops two rows, so the comparison starts two rows lower to stay aligned.
    return match(shot, hook_x(i), LETTER_H + 2, crop(weight, 0, 2, weight.width(), weight.height() - 2)) > 0.95;
}

int weights_on_hooks(const Picture& shot, Rgb background)
{
    int n = 0;
    for (int i = 0; i < 18; ++i)
        n += weight_on_hook(shot, i, background);
    return n;
}

// Scans upwards from row 340 and takes the first row with foreign pixels as the bottom of a 24-row
// weight: a hit at 100 gives a top of 77. Results above the hanging height are raised to 16.
int lowest_weight_y(const Picture& shot, int i, Rgb background)
{
    // The middle of the column: anything there below the hook is a weight on its way down
    // (or a chip of one).
    for (int y = 340; y >= LETTER_H + 2; --y)
        if (shot.count_not(hook_x(i) + 8, y, 8, 1, background) > 0)
            return y - 23 < LETTER_H ? LETTER_H : y - 23;
    return -1;
}

Found find_cannon(const Picture& shot, Rgb background, int x0, int x1)
{
    return search(shot, over(sprites().cannon, background), x0, x1, 250, 420, background, 0.85);
}

Found find_cannonball(const Picture& shot, int x0, int x1, Rgb background)
{
    return search(shot, over(sprites().bullet, background), x0, x1, 0, 340, background, 0.9);
}

bool burst_shown(const Picture& shot, Rgb background)
{
    // The area holds 512 * 170 = 87040 pixels, so a little under a quarter of it must differ from
    // the background.
    return shot.count_not(64, 120, 512, 170, background) > 20000;
}

}  // namespace look
