/*
 * Checks the attract screens pixel by pixel: a draw routine paints the virtual display, and the
 * result is compared with a picture that the test paints on an Expected surface. Expected writes
 * with the game's own draw_text, so wording, place and colour are tested but not the shapes of the
 * letters. The credits are the exception: there only the place of the text lines is measured, by
 * ink_span, and the rest is compared with the title on its background. Two parameterised suites
 * try scores and title widths at their limits.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <utility>

#include "attract/attract_screens.h"
#include "base/hall_of_fame.h"
#include "base/screen.h"
#include "base/sprites.h"
#include "harness/sdl_fixture.h"
#include "screen/text.h"

namespace {

const Rgb8 BLACK{0, 0, 0};
const Rgb8 WHITE{255, 255, 255};

// Sharing the display's depth and masks means a colour comes out the same on both sides of a
// comparison.
SDL_Surface* surface_like_screen(int w, int h)
{
    const SDL_PixelFormat* f = screen->format;
    return SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, f->BitsPerPixel, f->Rmask, f->Gmask, f->Bmask, f->Amask);
}

void fill(SDL_Surface* s, SDL_Rect* rect, Rgb8 c)
{
    SDL_FillRect(s, rect, SDL_MapRGB(s->format, static_cast<Uint8>(c.r), static_cast<Uint8>(c.g),
                                     static_cast<Uint8>(c.b)));
}

// What the player should see, painted on a surface of the display's format.
class Expected {
public:
    explicit Expected(Rgb8 background) : surface_(surface_like_screen(screen->w, screen->h))
    {
        fill(surface_, nullptr, background);
    }
    ~Expected() { SDL_FreeSurface(surface_); }
    Expected(const Expected&) = delete;
    Expected& operator=(const Expected&) = delete;

    void text(int x, int y, const char* text, bool yellow)
    {
        // draw_text writes to the global screen, so screen is pointed at this surface for the one
        // call. It has to be put back at once, or later drawing would land here too.
        SDL_Surface* display = screen;
        screen = surface_;
        draw_text(x, y, text, yellow);
        screen = display;
    }
    SDL_Surface* surface() const { return surface_; }

private:
    SDL_Surface* surface_;
};

// Empty when the two surfaces hold the same picture, else the first pixel that differs.
std::string difference(SDL_Surface* a, SDL_Surface* b, int top = 0, int bottom = -1)
{
    // A negative bottom means down to the last row. The row bottom itself is not compared, so
    // neighbouring bands can share a boundary.
    if (bottom < 0)
        bottom = a->h;
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < a->w; ++x)
            if (!(surface_pixel(a, x, y) == surface_pixel(b, x, y))) {
                std::ostringstream os;
                os << "(" << x << ", " << y << ") is " << surface_pixel(a, x, y) << " instead of "
                   << surface_pixel(b, x, y);
                return os.str();
            }
    return "";
}

struct Entry {
    const char* name;
    const char* score;  // as it should read on the screen
    const char* label;
};

const Entry default_entries[NUM_HOF] = {
    {"AAA", "53940", "INCREDIBLE"}, {"BBB", "49720", "FABULOUS"}, {"CCC", "47340", "GREAT"},
    {"DDD", "44130", "SUPER"},      {"EEE", "37840", "GOOD"},
};

// The letter height of the game's font is 16.
const int entry_rows[NUM_HOF] = {64, 88, 112, 136, 160};

class AttractScreens : public SdlFixture {
protected:
    void SetUp() override
    {
        SdlFixture::SetUp();
        c = font_cell_w();
        h = font_h();
        // The row numbers in these tests are written out for a 16-pixel font; with another height
        // they would all be wrong, so the test stops here.
        ASSERT_EQ(h, 16);
        ASSERT_GT(c, 0);
    }

    // Expects the whole screen to have been shown by exactly one flip. A second draw on the same
    // platform would therefore fail.
    void expect_shown(const Expected& expected)
    {
        EXPECT_EQ(vp->flips(), 1);
        EXPECT_EQ(vp->updates(), 0);
        EXPECT_TRUE(vp->shown_equals_screen());
        EXPECT_EQ(difference(vp->shown(), expected.surface()), "");
    }

    void paint_hall_of_fame(Expected& e, const Entry (&entries)[NUM_HOF])
    {
        e.text(-1, 16, "WOBBLEBOOM", false);
        e.text(-1, 32, "HALL OF FAME", false);
        // Initials start at cell 4, the score at cell 8 and the label at cell 14. The order
        // matters for long scores: nine characters fill cells 8 to 16, and the label is then drawn
        // over the last three.
        for (int i = 0; i < NUM_HOF; ++i) {
            e.text(4 * c, entry_rows[i], entries[i].name, true);
            e.text(8 * c, entry_rows[i], entries[i].score, true);
            e.text(14 * c, entry_rows[i], entries[i].label, true);
        }
        e.text(-1, 256, "JOIN THE WOBBLEBOOM", true);
        e.text(-1, 288, "HALL OF FAME", true);
        e.text(-1, 320, "BY ENTERING YOUR INITIALS", true);
        e.text(-1, 352, "FOR A HIGH SCORE", true);
    }

    // Looks at one letter cell, c pixels wide and h high, with cell counted from the left edge of
    // the screen.
    bool shown_cell_blank(int cell, int y, Rgb8 background) const
    {
        for (int j = y; j < y + h; ++j)
            for (int i = cell * c; i < (cell + 1) * c; ++i)
                if (!(surface_pixel(vp->shown(), i, j) == background))
                    return false;
        return true;
    }

    int c = 0;
    int h = 0;
};

TEST(HallOfFameRow, IsOneAndAHalfLetterHeightsApartWithHalfPixelsDropped)
{
    // The first row is four letter heights down and each next one 1.5 further. At height 15, entry
    // 1 is at 60 + 22.5 = 82.5, cut to 82, and entry 3 at 127.5, cut to 127.
    const int rows15[NUM_HOF] = {60, 82, 105, 127, 150};
    const int rows16[NUM_HOF] = {64, 88, 112, 136, 160};
    for (int i = 0; i < NUM_HOF; ++i) {
        EXPECT_EQ(hall_of_fame_row(i, 15), rows15[i]) << "entry " << i;
        EXPECT_EQ(hall_of_fame_row(i, 16), rows16[i]) << "entry " << i;
    }
}

TEST_F(AttractScreens, HallOfFameShowsTheDefaultTable)
{
    draw_hall_of_fame();
    Expected expected(BLACK);
    paint_hall_of_fame(expected, default_entries);
    expect_shown(expected);
}

struct ScoreCase {
    int score;
    const char* reads;
};

void PrintTo(const ScoreCase& sc, std::ostream* os) { *os << sc.score; }

class HallOfFameScore : public AttractScreens, public ::testing::WithParamInterface<ScoreCase> {};

// Rank 5 has the shortest rank word, so a long score runs under it.
TEST_P(HallOfFameScore, IsWrittenInFiveCellsFromCellEightAndCutAtNine)
{
    const ScoreCase& sc = GetParam();
    hof_scores[4] = sc.score;
    draw_hall_of_fame();

    // Only the fifth score differs from the default table, so the comparison also shows that the
    // other rows are untouched.
    Entry entries[NUM_HOF];
    std::memcpy(entries, default_entries, sizeof entries);
    entries[4].score = sc.reads;
    Expected expected(BLACK);
    paint_hall_of_fame(expected, entries);
    expect_shown(expected);
    // A minus sign leaves its cell as empty as a space does: for "   -5", cells 8 to 11 must be
    // blank and only cell 12 holds a digit.
    for (int k = 0; sc.reads[k]; ++k) {
        if (sc.reads[k] == ' ' || sc.reads[k] == '-') {
            EXPECT_TRUE(shown_cell_blank(8 + k, 160, BLACK)) << "cell " << 8 + k;
        }
    }
}

// Short scores are padded on the left to five characters, and longer ones grow to the right up to
// nine. Ten digits lose the last one, and INT_MIN, eleven characters with its sign, keeps
// "-21474836".
INSTANTIATE_TEST_SUITE_P(Scores, HallOfFameScore,
                         ::testing::Values(ScoreCase{123, "  123"}, ScoreCase{0, "    0"},
                                           ScoreCase{99999, "99999"}, ScoreCase{-5, "   -5"},
                                           ScoreCase{-1234, "-1234"}, ScoreCase{123456, "123456"},
                                           ScoreCase{123456789, "123456789"},
                                           ScoreCase{1234567890, "123456789"},
                                           ScoreCase{INT_MIN, "-21474836"}));

TEST_F(AttractScreens, InitialsOutsideTheFontLeaveTheirCellsEmpty)
{
    std::strcpy(hof_names[1], "A-b");
    // The literal is split so that the 7 is not read as a further digit of the hexadecimal escape.
    std::strcpy(hof_names[3], " \xe9" "7");
    draw_hall_of_fame();

    Entry entries[NUM_HOF];
    std::memcpy(entries, default_entries, sizeof entries);
    // The minus sign and the small b draw nothing, so the row must look as if only the A had been
    // written. In the other row the 7 keeps its place in the third cell.
    entries[1].name = "A";
    entries[3].name = "  7";
    Expected expected(BLACK);
    paint_hall_of_fame(expected, entries);
    expect_shown(expected);
    EXPECT_FALSE(shown_cell_blank(4, 88, BLACK));
    EXPECT_TRUE(shown_cell_blank(5, 88, BLACK));
    EXPECT_TRUE(shown_cell_blank(6, 88, BLACK));
    EXPECT_TRUE(shown_cell_blank(4, 136, BLACK));
    EXPECT_TRUE(shown_cell_blank(5, 136, BLACK));
    EXPECT_FALSE(shown_cell_blank(6, 136, BLACK));
}

TEST_F(AttractScreens, InstructionsAreNineCentredLinesOnBlack)
{
    draw_instructions();
    Expected expected(BLACK);
    expected.text(-1, 64, "WOBBLEBOOM", false);
    expected.text(-1, 80, "INSTRUCTIONS", false);
    expected.text(-1, 128, "BALANCE THE TEETER TOTTER", true);
    expected.text(-1, 160, "BY MOVING THE CANNON", true);
    expected.text(-1, 192, "OR BY CATCHING THE WEIGHTS", true);
    expected.text(-1, 256, "BONUS FOR WEIGHTS CAUGHT", true);
    expected.text(-1, 320, "WEIGHTS DESTROY CANNON", true);
    expected.text(-1, 384, "CANNON BALLS", true);
    expected.text(-1, 416, "DESTROY WEIGHTS", true);
    expect_shown(expected);
}

// Ink columns of one row of text on the shown screen: first and last, or -1 when there is none.
std::pair<int, int> ink_span(SDL_Surface* s, int top, int height, Rgb8 background)
{
    int first = -1, last = -1;
    // Columns are scanned from left to right and left at their first inked pixel, so first is set
    // once and last ends up at the rightmost inked column.
    for (int x = 0; x < s->w; ++x)
        for (int y = top; y < top + height; ++y)
            if (!(surface_pixel(s, x, y) == background)) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
    return {first, last};
}

TEST_F(AttractScreens, CreditsShowTheCentredTitleAndSixCentredLinesOnWhite)
{
    draw_credits();
    Expected expected(WHITE);
    // The blit uses only the position of this rectangle; its zero width and height do not clip the
    // title.
    SDL_Rect at = {static_cast<Sint16>((screen->w - sprite_w(IMG_TITLE)) / 2), 0, 0, 0};
    SDL_BlitSurface(images[IMG_TITLE], nullptr, expected.surface(), &at);

    EXPECT_EQ(vp->flips(), 1);
    EXPECT_TRUE(vp->shown_equals_screen());
    // Outside the six text rows the screen is the title on white.
    const int line_rows[] = {224, 256, 320, 352, 384, 416};
    // The loop compares the band between the end of one text row and the start of the next, moving
    // top along. The band below the last row is left for the comparison after the loop.
    int top = 0;
    for (int row : line_rows) {
        EXPECT_EQ(difference(vp->shown(), expected.surface(), top, row), "") << "above " << row;
        top = row + h;
        auto [first, last] = ink_span(vp->shown(), row, h, WHITE);
        // Without this a row with no ink, giving -1 for both ends, would go on to be measured as
        // if it had text.
        ASSERT_GE(first, 0) << "no text at " << row;
        // Centred by whole cells: the margins differ by less than one cell.
        EXPECT_LT(std::abs(first - (screen->w - 1 - last)), c) << "row " << row;
    }
    EXPECT_EQ(difference(vp->shown(), expected.surface(), top, screen->h), "");
}

// x is the expected left edge, half of 640 less the width: 100 gives 270, 643 gives -3 / 2 = -1,
// and 800 gives -80 with both sides cut off.
struct TitleCase {
    int width;
    int x;
};

void PrintTo(const TitleCase& tc, std::ostream* os) { *os << "width " << tc.width; }

class CreditsTitle : public AttractScreens, public ::testing::WithParamInterface<TitleCase> {};

// A striped stand-in for the title shows exactly where it lands and where it is cut off.
TEST_P(CreditsTitle, IsCentredAndClippedAtTheEdges)
{
    const TitleCase& tc = GetParam();
    const Rgb8 stripes[3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    const int title_h = 8;
    SDL_Surface* title = surface_like_screen(tc.width, title_h);
    // With three colours in turn, a title one column out of place has the wrong colour in each
    // column.
    for (int x = 0; x < tc.width; ++x) {
        SDL_Rect column = {static_cast<Sint16>(x), 0, 1, title_h};
        fill(title, &column, stripes[x % 3]);
    }
    SDL_Surface* real_title = images[IMG_TITLE];
    images[IMG_TITLE] = title;
    draw_credits();
    images[IMG_TITLE] = real_title;
    SDL_FreeSurface(title);

    // Checks the title's first and last rows and the row just below it. When x is negative, the
    // columns off the screen are skipped: at -80, screen column 0 must show title column 80, whose
    // stripe is 80 % 3 = 2.
    for (int x = 0; x < screen->w; ++x) {
        bool on_title = x >= tc.x && x < tc.x + tc.width;
        Rgb8 want = on_title ? stripes[(x - tc.x) % 3] : WHITE;
        ASSERT_EQ(surface_pixel(vp->shown(), x, 0), want) << "x = " << x;
        ASSERT_EQ(surface_pixel(vp->shown(), x, title_h - 1), want) << "x = " << x;
        ASSERT_EQ(surface_pixel(vp->shown(), x, title_h), WHITE) << "x = " << x;
    }
}

// Halving truncates toward zero, so a title one pixel too wide still starts at 0.
INSTANTIATE_TEST_SUITE_P(Widths, CreditsTitle,
                         ::testing::Values(TitleCase{100, 270}, TitleCase{640, 0}, TitleCase{641, 0},
                                           TitleCase{643, -1}, TitleCase{800, -80}));

}  // namespace
