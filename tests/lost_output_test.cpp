// Standard error that goes away: the start-up messages meet a pipe nobody reads, a closed
// descriptor or a full device, and the game still runs through shutdown and exits 0. (Standard
// output carries only the trace lines of the arrow keys; tests/x11 presses them.)
#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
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

// What the game's descriptor `fd` is open on, or empty when it is closed.
std::string open_on(pid_t pid, int fd)
{
    char target[PATH_MAX];
    std::string link = "/proc/" + std::to_string(pid) + "/fd/" + std::to_string(fd);
    ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
    return n > 0 ? std::string(target, static_cast<size_t>(n)) : "";
}

TEST_P(StandardErrorGone, AnAudioWarningAndTheGameRunsOnToShutdown)
{
    ProcessOptions o = options(WOBBLEBOOM_SOURCE_DIR);
    o.env.push_back({"SDL_AUDIODRIVER", "no-such-driver"});
    o.quit = true;
    // A closed standard descriptor would be taken by the next file the game opens, and its
    // messages would be written into that file.
    std::string fds[3];
    o.while_running = [&](pid_t pid) {
        for (int fd = 0; fd < 3; ++fd)
            fds[fd] = open_on(pid, fd);
    };
    ProcessResult r = run_game(o);
    EXPECT_EQ(r.exit_status, 0) << r.killed << "; stderr: " << r.err;
    EXPECT_NE(fds[0], "") << "standard input closed while the game runs";
    EXPECT_NE(fds[1], "") << "standard output closed while the game runs";
    if (GetParam().err == StreamEnd::CLOSED) {
        EXPECT_EQ(fds[2], "/dev/null") << "the closed standard error is not /dev/null while the game runs";
    } else {
        EXPECT_NE(fds[2], "") << "standard error closed while the game runs";
    }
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
