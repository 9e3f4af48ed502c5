/*
 * Starts the game under two bad conditions and checks its messages, its exit and its table file.
 * Away from its data directory it must give up with an error, while without a usable audio device
 * it must warn and still be playable.
 */
#include <algorithm>
#include <string>

#include "x11_fixture.h"

namespace {

class StartFailure : public X11Game {};

TEST_F(StartFailure, StartedElsewhereItReportsTheTitlePictureAndKeepsTheTable)
{
    // The table is put there first so that a rewrite by the failed start would show.
    write_file(rc(), OWN_TABLE_FILE);
    ScratchDir elsewhere;
    LiveGameOptions options;
    options.cwd = elsewhere.path();
    // The result is not asserted, because this start is meant to fail.
    start(options);
    ASSERT_NO_FATAL_FAILURE(expect_clean_exit(20));
    std::string err = game->err();
    std::string head = "Error: Couldn't load image data/images/title.png:\n";
    EXPECT_EQ(err.substr(0, head.size()), head);
    // One newline ends the heading and the other ends the reason, so the reason is a single line.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 2) << err;
    EXPECT_GT(err.size(), head.size() + 1) << "SDL's reason follows";
    EXPECT_EQ(game->out(), "");
    EXPECT_EQ(read_file(rc()), OWN_TABLE_FILE) << "a failed start-up rewrote the table";
}

TEST_F(StartFailure, WithoutAnAudioDeviceItWarnsAndPlays)
{
    LiveGameOptions options;
    options.audio_driver = "no-such-driver";
    ASSERT_TRUE(start(options)) << game->err();
    ASSERT_NO_FATAL_FAILURE(see_credits());
    x->tap("space");
    ASSERT_TRUE(wait_for(20, look::play_field_shown)) << "SPACE started no game";
    // A new game starts at zero points on level 1, even without sound.
    EXPECT_EQ(look::read_status(last), "SCORE 00000  LEVEL  1");
    EXPECT_TRUE(look::plank_level(last));
    EXPECT_GT(look::pivot_match(last), 0.98);

    x->tap("Escape");
    ASSERT_TRUE(wait_for(3, look::credits_shown));
    x->tap("Escape");
    ASSERT_NO_FATAL_FAILURE(expect_clean_exit());
    std::string err = game->err();
    if (on_sdl12_compat()) {
        std::string head = "Wanring: Couldn't initialize audio:\n";
        EXPECT_EQ(err.substr(0, head.size()), head);
        // The reason's wording is left open here; only its being one line is checked.
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 2) << err;
    } else {
        // Classic SDL 1.2 starts its audio subsystem without any driver and fails only when the
        // device is opened, so the mixer's warning is the one shown.
        EXPECT_EQ(err, "Warning: Could not set up 44100 Hz audio:\nNo available audio device\n");
    }
    EXPECT_NE(read_file(rc()), "") << "the table was written at exit";
}

}  // namespace
