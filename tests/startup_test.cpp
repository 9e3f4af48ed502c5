// The real binary as a player starts it: messages, exit status and the files it leaves.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>

#include "harness/process.h"

namespace {

// Runs the game as a separate process in scratch folders and checks its exit status, its error
// output and the table file in its home. The fixture writes this table before each test, and
// options() builds the environment, which a test may alter before run_game starts the game. A
// refused start also ends with status 0, so the tests tell it from a normal run by the message.
// Rows two to five must equal what the game fills in by itself, since a file holding just the
// first row is expected to come back as this text.
const char* const stored_table =
    "name1=KEP\nhigh1=7\nname2=BBB\nhigh2=49720\nname3=CCC\nhigh3=47340\n"
    "name4=DDD\nhigh4=44130\nname5=EEE\nhigh5=37840\n";

class StartupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The folder has to exist before the table is written into it, because opening a file for
        // writing does not create its parent.
        std::filesystem::create_directory(home_.path() + "/home");
        write_file(rc(), stored_table);
    }
    std::string rc() const { return home_.path() + "/home/.wobbleboomrc"; }
    ProcessOptions options(const std::string& cwd) const
    {
        ProcessOptions o;
        o.cwd = cwd;
        // The dummy drivers let the game run without a display or a sound device. HOME must stay
        // the first entry, because WithoutHomeNoFileIsTouched changes it as env[0].
        o.env = {{"HOME", home_.path() + "/home"}, {"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "dummy"}};
        return o;
    }

    ScratchDir home_;
    ScratchDir game_;
};

TEST_F(StartupTest, FromAFolderWithoutSpritesNamesTitlePngAndKeepsTheTable)
{
    // Nothing has been copied into game_, so the first picture the game asks for is already
    // missing.
    ProcessResult r = run_game(options(game_.path()));
    EXPECT_EQ(r.exit_status, 0);
    // With position 0, rfind can match at the very start and nowhere else, so this is a prefix
    // test. The reason after the heading is left open.
    EXPECT_EQ(r.err.rfind("Error: Couldn't load image data/images/title.png:\n", 0), 0u) << r.err;
    EXPECT_EQ(r.err.back(), '\n');
    // Two line ends are the heading and one line of reason: loading stops at the first picture
    // that fails instead of listing them all.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 2);
    EXPECT_EQ(read_file(rc()), stored_table);
}

TEST_F(StartupTest, MissingCrateStopsAtItsPath)
{
    copy_sprites(game_.path());
    std::filesystem::remove(game_.path() + "/data/images/tnt.png");
    ProcessResult r = run_game(options(game_.path()));
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(r.err.rfind("Error: Couldn't load image data/images/tnt.png:\n", 0), 0u) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 2);
    EXPECT_EQ(read_file(rc()), stored_table);
}

TEST_F(StartupTest, AFileThatIsNoImageIsRefusedWithTheLoaderReason)
{
    copy_sprites(game_.path());
    write_file(game_.path() + "/data/images/axis.png", "this is not a picture\n");
    ProcessResult r = run_game(options(game_.path()));
    EXPECT_EQ(r.exit_status, 0);
    ASSERT_EQ(r.err.rfind("Error: Couldn't load image data/images/axis.png:\n", 0), 0u) << r.err;
    // An empty reason would leave just the heading and one more line end, so anything longer holds
    // at least one character of reason.
    EXPECT_GT(r.err.size(), std::string("Error: Couldn't load image data/images/axis.png:\n\n").size());
}

TEST_F(StartupTest, AWeightTooSmallForItsChipsIsRefused)
{
    copy_sprites(game_.path());
    // A 1-pixel weight would make a remainder by zero when a chip is drawn.
    write_file(game_.path() + "/data/images/baddie1.png",
               read_file(std::string(WOBBLEBOOM_SOURCE_DIR) + "/tests/data/one-pixel.png"));
    ProcessResult r = run_game(options(game_.path()));
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(r.err, "Error: Couldn't load image data/images/baddie1.png:\n"
                     "The weight sprite must be at least 2 by 2 pixels\n");
    EXPECT_EQ(read_file(rc()), stored_table);
}

TEST_F(StartupTest, UnusableVideoDriverIsReportedAndExitsCleanly)
{
    ProcessOptions o = options(WOBBLEBOOM_SOURCE_DIR);
    // The list now holds SDL_VIDEODRIVER twice, with dummy first; the test relies on the later
    // entry winning.
    o.env.push_back({"SDL_VIDEODRIVER", "no-such-driver"});
    ProcessResult r = run_game(o);
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(r.err.rfind("Error: Couldn't initialize video:\n", 0), 0u) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 2);
    EXPECT_EQ(read_file(rc()), stored_table);
}

TEST_F(StartupTest, NoAudioIsAWarningAndTheGameRunsOn)
{
    ProcessOptions o = options(WOBBLEBOOM_SOURCE_DIR);
    o.env.push_back({"SDL_AUDIODRIVER", "no-such-driver"});
    // Neither argument may stop the game or add a message of its own, which would upset the line
    // count below.
    o.args = {"--ignored", "-x"};
    o.quit = true;
    ProcessResult r = run_game(o);
    EXPECT_EQ(r.exit_status, 0);
    // sdl12-compat refuses the audio subsystem itself; classic SDL 1.2 starts it without a
    // device and only the mixer fails. Either way it is one warning, and the mixer is not tried
    // after the first.
    bool no_subsystem = r.err.rfind("Wanring: Couldn't initialize audio:\n", 0) == 0;
    bool no_mixer = r.err.rfind("Warning: Could not set up 44100 Hz audio:\n", 0) == 0;
    EXPECT_TRUE(no_subsystem || no_mixer) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 2) << r.err;
    // It ran to the attract mode and wrote the table back at the quit request.
    EXPECT_EQ(read_file(rc()), stored_table);
}

TEST_F(StartupTest, WithoutHomeNoFileIsTouched)
{
    ProcessOptions o = options(WOBBLEBOOM_SOURCE_DIR);
    o.env[0].second = "";
    o.quit = true;
    ProcessResult r = run_game(o);
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(read_file(rc()), stored_table);
}

TEST_F(StartupTest, QuitRequestWritesTheTableBack)
{
    // One row, with the score before the name: the game must accept either order, fill in the
    // other four rows and write each name ahead of its score.
    write_file(rc(), "high1=7\nname1=KEP\n");
    ProcessOptions o = options(WOBBLEBOOM_SOURCE_DIR);
    o.quit = true;
    ProcessResult r = run_game(o);
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(read_file(rc()), stored_table);
}

// WOBBLEBOOM_QUIT_LOG: one line appended for each run, what ended it and where.
TEST_F(StartupTest, TheQuitLogNamesAFailedStartUp)
{
    std::string log = home_.file("quit.log");
    for (int run = 1; run <= 2; ++run) {
        ProcessOptions o = options(game_.path());
        o.env.emplace_back("WOBBLEBOOM_QUIT_LOG", log);
        EXPECT_EQ(run_game(o).exit_status, 0);
        // The pattern must match the whole file, with exactly one line for each run so far: one
        // after the first, two after the second. A log overwritten by the second run would fail.
        std::regex lines("([0-9]+\\.[0-9] s after start: start-up failed\n){" + std::to_string(run) + "}");
        EXPECT_TRUE(std::regex_match(read_file(log), lines)) << read_file(log);
    }
}

}  // namespace
