#include <gtest/gtest.h>

#include <string>

#include "harness/process.h"

namespace {

// SIGTERM reaches the game as SDL's quit request while the title screens cycle; the game then
// leaves through its normal shutdown, which writes the hall of fame back in its own layout.
TEST(MainCycle, QuitFromTheTitleScreensWritesTheHallOfFameAndExitsCleanly)
{
    ScratchDir dir;
    copy_sprites(dir.path());
    // Our own table, out of order and with a line the game ignores.
    write_file(dir.file(".wobbleboomrc"),
               "high5=7\n"
               "name3=Q7Z\n"
               "# kept by hand\n"
               "name1=ZED\n"
               "high1=123456\n"
               "high2=-40\n"
               "name5=ABC\n"
               "name2=MOM\n"
               "high3=0\n"
               "name4=DDD\n"
               "high4=44130\n");

    ProcessOptions options;
    options.cwd = dir.path();
    options.env = {{"HOME", dir.path()}, {"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "dummy"}};
    options.quit = true;
    options.timeout_seconds = 30;
    ProcessResult result = run_game(options);

    EXPECT_EQ(result.exit_status, 0) << result.err;
    EXPECT_EQ(result.out, "") << "no trace lines without arrow keys";
    EXPECT_EQ(read_file(dir.file(".wobbleboomrc")),
              "name1=ZED\n"
              "high1=123456\n"
              "name2=MOM\n"
              "high2=-40\n"
              "name3=Q7Z\n"
              "high3=0\n"
              "name4=DDD\n"
              "high4=44130\n"
              "name5=ABC\n"
              "high5=7\n");
}

}  // namespace
