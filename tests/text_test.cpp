/*
 * Draws strings and the score line on the game's screen surface and compares the pixels with glyph
 * cells cut straight from the letter and digit sheets. The fixture paints each expected cell on a
 * separate surface in the screen's own pixel format, so raw pixel values can be compared. The
 * tests share the global screen, the sprite table and the list of changed rectangles, and they
 * count on starting with a black screen and an empty list. Centring is checked over a table of
 * line widths using the same fixture.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "base/screen.h"
#include "base/sprites.h"
#include "harness/sdl_fixture.h"
#include "screen/dirty_rects.h"
#include "screen/status_line.h"
#include "screen/text.h"

namespace {

const Rgb8 black = {0, 0, 0};

class TextTest : public SdlFixture {
protected:
    // True when the screen cell at (x, y) shows exactly the glyph cell `index` of `sheet`.
    bool cell_shows(int x, int y, ImageId sheet, int index, Rgb8 background = {0, 0, 0})
    {
        SDL_Surface* reference = SDL_CreateRGBSurface(SDL_SWSURFACE, SCREEN_W, SCREEN_H,
                                                      screen->format->BitsPerPixel, screen->format->Rmask,
                                                      screen->format->Gmask, screen->format->Bmask, 0);
        // The glyph is blended over this colour, so it must equal what was on the screen before
        // the text was drawn.
        SDL_FillRect(reference, nullptr,
                     SDL_MapRGB(reference->format, static_cast<Uint8>(background.r),
                                static_cast<Uint8>(background.g), static_cast<Uint8>(background.b)));
        int c = font_cell_w();
        // Glyphs lie side by side in the sheet, so index 25 at a cell width of 24 starts at x =
        // 600.
        SDL_Rect src = {static_cast<Sint16>(index * c), 0, static_cast<Uint16>(c),
                        static_cast<Uint16>(sprite_h(sheet))};
        SDL_Rect dst = {static_cast<Sint16>(x), static_cast<Sint16>(y), 0, 0};
        SDL_BlitSurface(images[sheet], &src, reference, &dst);
        bool same = true;
        // Both loops stop at the first difference; the surface is still freed on the way out.
        for (int j = y; j < y + sprite_h(sheet) && same; ++j)
            for (int i = x; i < x + c && same; ++i)
                same = surface_pixel(reference, i, j) == pixel(i, j);
        SDL_FreeSurface(reference);
        return same;
    }
    bool cell_empty(int x, int y) { return all_pixels(x, y, font_cell_w(), font_h(), black); }
};

TEST_F(TextTest, EmptyTextDrawsNothing)
{
    draw_text(10, 20, "", false);
    EXPECT_TRUE(all_pixels(0, 0, SCREEN_W, SCREEN_H, black));
    EXPECT_EQ(num_rects, 0);
}

TEST_F(TextTest, LettersAndDigitsComeFromTheirSheetsOneCellApart)
{
    int c = font_cell_w();
    draw_text(10, 20, "AB1", false);
    EXPECT_TRUE(cell_shows(10, 20, IMG_LETTERS, 0));
    EXPECT_TRUE(cell_shows(10 + c, 20, IMG_LETTERS, 1));
    EXPECT_TRUE(cell_shows(10 + 2 * c, 20, IMG_NUMBERS, 1));
    // Guards the comparisons above: two blank cells would match as well.
    EXPECT_FALSE(cell_empty(10, 20));
    EXPECT_TRUE(all_pixels(10 + 3 * c, 20, 100, font_h(), black));
}

TEST_F(TextTest, YellowUsesTheYellowSheets)
{
    draw_text(0, 0, "Z9", true);
    EXPECT_TRUE(cell_shows(0, 0, IMG_LETTERS_YELLOW, 25));
    EXPECT_TRUE(cell_shows(font_cell_w(), 0, IMG_NUMBERS_YELLOW, 9));
}

TEST_F(TextTest, OtherBytesLeaveTheirCellsAlone)
{
    int c = font_cell_w();
    SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 0, 0, 255));
    // The Q ends the hex escape because it is no hex digit. The string is five bytes, four of
    // which have no glyph, and each still takes up a cell, so Q lands in cell 4.
    draw_text(0, 0, "a .\x80Q", false);
    EXPECT_TRUE(all_pixels(0, 0, 4 * c, font_h(), {0, 0, 255}));
    EXPECT_TRUE(cell_shows(4 * c, 0, IMG_LETTERS, 'Q' - 'A', {0, 0, 255}));
}

struct CentreCase {
    int cells;
    int x;
};

class CentreTest : public TextTest, public ::testing::WithParamInterface<CentreCase> {};

TEST_P(CentreTest, MinusOneCentresRoundingDown)
{
    int c = font_cell_w();
    // The expected positions in the table are worked out for cells of 24 pixels and mean nothing
    // for another width.
    ASSERT_EQ(c, 24);
    std::string text(static_cast<size_t>(GetParam().cells), 'H');
    draw_text(-1, 100, text.c_str(), false);
    int x = GetParam().x;
    if (x >= 0) {
        EXPECT_TRUE(cell_shows(x, 100, IMG_LETTERS, 'H' - 'A'));
    } else {
        // A line that starts left of the screen has its first cells cut off, so a cell that is
        // wholly visible is checked instead: from -4 the fourth cell starts at 68, from -28 at 44.
        EXPECT_TRUE(cell_shows(x + 3 * c, 100, IMG_LETTERS, 'H' - 'A'));
    }
    if (x > 0) {
        EXPECT_TRUE(all_pixels(0, 100, x, font_h(), black));
    }
}

// 20 cells of 24 start at 80; 12 cells at 176; a line wider than the screen goes negative and
// rounds toward minus infinity.
INSTANTIATE_TEST_SUITE_P(Widths, CentreTest,
                         ::testing::Values(CentreCase{20, 80}, CentreCase{12, 176}, CentreCase{1, 308},
                                           CentreCase{27, -4}, CentreCase{29, -28}),
                         [](const auto& test_case) { return std::to_string(test_case.param.cells) + "_cells"; });

TEST_F(TextTest, StatusLineFormatsScoreAndLevelWithAShadow)
{
    draw_status(123456, 12, true);
    ASSERT_EQ(num_rects, 1);
    // The two extra pixels make room for the shadow, which is offset by 2 to the right and 2 down.
    EXPECT_EQ(rects[0].w, 22 * font_cell_w() + 2);
    EXPECT_EQ(rects[0].h, font_h() + 2);
    // "SCORE 123456  LEVEL 12": S in cell 0, the digit 1 in cell 6, the 2 of the level in cell 21.
    int c = font_cell_w();
    bool plain_on_top = true;
    SDL_Surface* reference = SDL_CreateRGBSurface(SDL_SWSURFACE, SCREEN_W, SCREEN_H,
                                                  screen->format->BitsPerPixel, screen->format->Rmask,
                                                  screen->format->Gmask, screen->format->Bmask, 0);
    SDL_Rect src = {static_cast<Sint16>(2 * c), 0, static_cast<Uint16>(c), static_cast<Uint16>(font_h())};
    SDL_Rect dst = {static_cast<Sint16>(21 * c + 2), 2, 0, 0};
    // The yellow shadow has to be drawn before the plain digit, which then covers it where they
    // overlap.
    SDL_BlitSurface(images[IMG_NUMBERS_YELLOW], &src, reference, &dst);
    src.x = static_cast<Sint16>(2 * c);
    // Set afresh because SDL_BlitSurface writes the clipped result back into the destination
    // rectangle.
    dst = {static_cast<Sint16>(21 * c), 0, 0, 0};
    SDL_BlitSurface(images[IMG_NUMBERS], &src, reference, &dst);
    // The area is a cell plus the shadow's overhang. The shadow of the digit in cell 20 also
    // reaches two columns into it, so a match needs those columns to be clear or covered.
    for (int j = 0; j < font_h() + 2; ++j)
        for (int i = 21 * c; i < 22 * c + 2; ++i)
            plain_on_top = plain_on_top && surface_pixel(reference, i, j) == pixel(i, j);
    SDL_FreeSurface(reference);
    EXPECT_TRUE(plain_on_top);

    // With false the same text leaves only black, shadow included, and the erased area is recorded
    // as a second rectangle.
    draw_status(123456, 12, false);
    EXPECT_TRUE(all_pixels(0, 0, 22 * c + 2, font_h() + 2, black));
    EXPECT_EQ(num_rects, 2);
}

TEST_F(TextTest, StatusLineAtGameStartIs21Characters)
{
    draw_status(0, 1, false);
    ASSERT_EQ(num_rects, 1);
    // An unpadded "SCORE 0  LEVEL 1" would be 16 characters; 21 shows that the score takes six
    // places even at zero.
    EXPECT_EQ(rects[0].w, 21 * font_cell_w() + 2);
}

}  // namespace
