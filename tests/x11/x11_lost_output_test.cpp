// Standard output and error that go away while the game runs: the trace lines of RIGHT and the
// audio warning meet a pipe nobody reads, a closed descriptor or a full device, and the game
// plays on, quits through shutdown (the table written) and exits 0.
#include <ostream>
#include <string>

#include "x11_fixture.h"

namespace {

struct LostStream {
    const char* name;
    StreamEnd out;
    StreamEnd err;
};

class LostOutput : public X11Game, public ::testing::WithParamInterface<LostStream> {};

TEST_P(LostOutput, TheGamePlaysOnAndQuitsThroughShutdown)
{
    write_file(rc(), OWN_TABLE_FILE);
    LiveGameOptions options;
    options.out = GetParam().out;
    options.err = GetParam().err;
    // No audio device: a warning goes to standard error at start-up.
    options.audio_driver = "no-such-driver";
    ASSERT_TRUE(start(options)) << "no window named Wobbleboom; stderr: " << game->err();
    ASSERT_NO_FATAL_FAILURE(see_credits());

    x->tap("Right");
    ASSERT_TRUE(wait_for(3, look::instructions_shown)) << "RIGHT did not step to the instructions";
    x->tap("Right");
    ASSERT_TRUE(wait_for(3, look::hall_of_fame_shown)) << "the second RIGHT did not step on";
    x->tap("space");
    ASSERT_TRUE(wait_for(20, look::play_field_shown)) << "SPACE started no game";

    x->request_close();
    ASSERT_NO_FATAL_FAILURE(expect_clean_exit());
    EXPECT_EQ(read_file(rc()), OWN_TABLE_AS_WRITTEN) << "shutdown did not write the table";
    if (GetParam().out == StreamEnd::PIPE) {
        EXPECT_EQ(game->out(), "Right\nRight\n");
    }
    if (GetParam().err == StreamEnd::PIPE) {
        // sdl12-compat refuses the audio subsystem itself; classic SDL 1.2 starts it without a
        // device and only the mixer fails.
        const std::string& err = game->err();
        bool no_subsystem = err.rfind("Wanring: Couldn't initialize audio:\n", 0) == 0;
        bool no_mixer = err.rfind("Warning: Could not set up 44100 Hz audio:\n", 0) == 0;
        EXPECT_TRUE(no_subsystem || no_mixer) << "no audio warning first on standard error: " << err;
    }
}

void PrintTo(const LostStream& c, std::ostream* os) { *os << c.name; }

const LostStream lost_streams[] = {
    {"OutputReaderGone", StreamEnd::READER_GONE, StreamEnd::PIPE},
    {"OutputClosed", StreamEnd::CLOSED, StreamEnd::PIPE},
    {"OutputFull", StreamEnd::FULL_DEVICE, StreamEnd::PIPE},
    {"ErrorReaderGone", StreamEnd::PIPE, StreamEnd::READER_GONE},
    {"ErrorClosed", StreamEnd::PIPE, StreamEnd::CLOSED},
    {"ErrorFull", StreamEnd::PIPE, StreamEnd::FULL_DEVICE},
    {"BothClosed", StreamEnd::CLOSED, StreamEnd::CLOSED},
};

INSTANTIATE_TEST_SUITE_P(Streams, LostOutput, ::testing::ValuesIn(lost_streams),
                         [](const ::testing::TestParamInfo<LostStream>& p) { return p.param.name; });

}  // namespace
