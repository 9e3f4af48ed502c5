// Standard error that goes away: the start-up messages meet a pipe nobody reads, a closed
// descriptor or a full device, and the game still runs through shutdown and exits 0. (Standard
// output carries only the trace lines of the arrow keys; tests/x11 presses them.)
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "harness/process.h"

namespace {

const char* const stored_table = "high2=-40\nname1=ZED\n";
const char* const rewritten_table =
    "name1=ZED\nhigh1=53940\nname2=BBB\nhigh2=-40\nname3=CCC\nhigh3=47340\nname4=DDD\nhigh4=44130\n"
    "name5=EEE\nhigh5=37840\n";

struct LostError {
    const char* name;
    StreamEnd err;
};

class StandardErrorGone : public ::testing::TestWithParam<LostError> {
protected:
    void SetUp() override
    {
        std::filesystem::create_directory(home());
        write_file(rc(), stored_table);
    }
    std::string home() const { return scratch_.file("home"); }
    std::string rc() const { return home() + "/.wobbleboomrc"; }
    ProcessOptions options(const std::string& cwd) const
    {
        ProcessOptions o;
        o.cwd = cwd;
        o.env = {{"HOME", home()}, {"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "dummy"}};
        o.err = GetParam().err;
        return o;
    }

    ScratchDir scratch_;
};

TEST_P(StandardErrorGone, AnAudioWarningAndTheGameRunsOnToShutdown)
{
    ProcessOptions o = options(WOBBLEBOOM_SOURCE_DIR);
    o.env.push_back({"SDL_AUDIODRIVER", "no-such-driver"});
    o.term_after_seconds = 1.5;
    ProcessResult r = run_game(o);
    EXPECT_EQ(r.exit_status, 0) << r.err;
    EXPECT_EQ(read_file(rc()), rewritten_table) << "shutdown did not write the table";
}

TEST_P(StandardErrorGone, AMissingSpriteStillEndsWithStatus0)
{
    ScratchDir elsewhere;
    ProcessResult r = run_game(options(elsewhere.path()));
    EXPECT_EQ(r.exit_status, 0) << r.err;
    EXPECT_EQ(read_file(rc()), stored_table);
}

void PrintTo(const LostError& c, std::ostream* os) { *os << c.name; }

const LostError lost_errors[] = {
    {"ReaderGone", StreamEnd::READER_GONE},
    {"Closed", StreamEnd::CLOSED},
    {"FullDevice", StreamEnd::FULL_DEVICE},
};

INSTANTIATE_TEST_SUITE_P(Ends, StandardErrorGone, ::testing::ValuesIn(lost_errors),
                         [](const ::testing::TestParamInfo<LostError>& p) { return p.param.name; });

}  // namespace
