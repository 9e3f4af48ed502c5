#include <unistd.h>

#include <chrono>
#include <string>

#include "x11_fixture.h"

namespace {

using look::BLACK;
using look::CELL;
using look::LETTER_H;
using look::centred;
using look::read_text;

class AttractMode : public X11Game {};

std::string hall_of_fame_row(const Picture& shot, int rank)
{
    int y = (LETTER_H * rank * 150) / 100 + 4 * LETTER_H;
    return read_text(shot, 0, y, 24, true, BLACK);
}

TEST_F(AttractMode, TheWindowShowsTheCreditsAndTheArrowKeysStepThroughTheScreens)
{
    write_file(rc(), OWN_TABLE_FILE);
    ASSERT_NO_FATAL_FAILURE(start_to_credits());
    EXPECT_EQ(x->width(), 640);
    EXPECT_EQ(x->height(), 480);
    EXPECT_EQ(x->title(), "Wobbleboom");
    // SDL 2 has no icon title, so sdl12-compat drops it.
    if (!on_sdl12_compat()) {
        EXPECT_EQ(x->icon_title(), "Wobbleboom");
    }
    EXPECT_GT(look::title_match(last), 0.98);
    // Six credit lines in the plain font under the title, white between them.
    for (int row : {16, 14, 10, 8, 6, 4}) {
        std::string line = look::read_centred(last, 480 - row * LETTER_H, false, look::WHITE);
        EXPECT_FALSE(line.empty()) << "no credit line at row " << row;
        EXPECT_EQ(line.find('?'), std::string::npos) << "credit line at row " << row << " reads " << line;
    }
    for (int gap : {13, 12, 11, 3, 2, 1})
        EXPECT_EQ(last.count_not(0, 480 - gap * LETTER_H, 640, LETTER_H, look::WHITE), 0) << "ink at row " << gap;

    // A key held for a second steps once: SDL reports no key repeat.
    x->key_down("Right");
    ASSERT_TRUE(wait_for(2, look::instructions_shown)) << "RIGHT did not show the instructions";
    usleep(1000000);
    x->key_up("Right");
    EXPECT_TRUE(game->wait_out("Right\n", 1));
    usleep(100000);
    EXPECT_EQ(game->out(), "Right\n");
    Picture instructions = shot();
    EXPECT_TRUE(look::instructions_shown(instructions)) << "a held RIGHT stepped on";
    EXPECT_EQ(read_text(instructions, centred(25), 8 * LETTER_H, 25, true, BLACK), "BALANCE THE TEETER TOTTER");
    EXPECT_EQ(read_text(instructions, centred(15), 26 * LETTER_H, 15, true, BLACK), "DESTROY WEIGHTS");
    EXPECT_EQ(instructions.count_not(0, 0, 640, 4 * LETTER_H, BLACK), 0) << "black above the heading";

    x->tap("Left");
    ASSERT_TRUE(wait_for(2, look::credits_shown)) << "LEFT did not go back to the credits";
    x->tap("Left");
    ASSERT_TRUE(wait_for(2, look::hall_of_fame_shown)) << "LEFT on the credits did not show the hall of fame";
    EXPECT_TRUE(game->wait_out("Right\nLeft\nLeft\n", 1)) << game->out();
    EXPECT_EQ(game->out(), "Right\nLeft\nLeft\n");

    // Ranks 1, 3 and 5 come from the file, 2 and 4 are the defaults.
    EXPECT_EQ(hall_of_fame_row(last, 0), "    ZED 99999 INCREDIBLE");
    EXPECT_EQ(hall_of_fame_row(last, 1), "    BBB 49720 FABULOUS  ");
    EXPECT_EQ(hall_of_fame_row(last, 2), "    X1Y    12 GREAT     ");
    EXPECT_EQ(hall_of_fame_row(last, 3), "    DDD 44130 SUPER     ");
    EXPECT_EQ(hall_of_fame_row(last, 4), "    QQQ 37840 GOOD      ");
}

TEST_F(AttractMode, WithoutInputTheScreensChangeEveryFourPointEightSeconds)
{
    ASSERT_NO_FATAL_FAILURE(start_to_credits());
    auto credits_seen = std::chrono::steady_clock::now();
    ASSERT_TRUE(wait_for(60, [](const Picture& p) { return !look::credits_shown(p); }))
        << "the credits stayed without input";
    double shown = std::chrono::duration<double>(std::chrono::steady_clock::now() - credits_seen).count();
    EXPECT_TRUE(look::instructions_shown(last)) << "the credits are followed by the instructions";
    // 300 frames of 16 ms. Seeing the credits late shortens what we measure, and a loaded
    // machine stretches the frames, so only "not early" is a firm bound; "not never" is the wait.
    EXPECT_GT(shown, 3.5);
    EXPECT_EQ(game->out(), "") << "no trace lines without arrow keys";
}

}  // namespace
