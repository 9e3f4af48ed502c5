// wobbleboom-replay as a player runs it: a kept game checked, watched and linked; anything that
// is not a replay it can play exactly refused in one line.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/platform.h"
#include "harness/process.h"
#include "harness/resealed.h"
#include "harness/sdl_fixture.h"
#include "play/play_loop.h"
#include "play/random.h"
#include "replay/recorder.h"

namespace {

// Plays one scripted game in-process through a recorder, saves it to a scratch folder, then runs
// the real replay program on that file as a separate process. The tests judge the program by its
// exit status, output and error text. The in-memory replay and the file come from the same
// recording, so expected scores and link contents are computed from the replay rather than written
// out. Across the tests, status 0 means done, 1 a replay or page address refused or a game that
// went astray, and 2 a wrong command line.
class ReplayProgram : public SdlFixture {
protected:
    void SetUp() override
    {
        SdlFixture::SetUp();
        // Right held, a few shots, the mouse, and ESC at frame 700.
        random_seed(99);
        vp->at_frame(11, key_down(SDLK_RIGHT));
        vp->at_frame(30, key_up(SDLK_RIGHT));
        // Shots fall on frames 40, 63, 86 and so on up to 684, which is 29 presses, all before ESC
        // at 700.
        for (int frame = 40; frame < 700; frame += 23)
            vp->at_frame(frame, key_down(SDLK_SPACE));
        vp->at_frame(400, mouse_motion(100, 200));
        vp->at_frame(700, key_down(SDLK_ESCAPE));
        Recorder recorder(*vp);
        set_platform(&recorder);
        bool quit = play_game();
        // The recorder is a local of this method, so the platform must point back at vp before it
        // goes out of scope.
        set_platform(vp.get());
        ASSERT_TRUE(recorder.finish(quit, replay));
        write(file("game.wbreplay"), replay);
    }

    std::string file(const std::string& name) const { return dir.file(name); }
    static void write(const std::string& path, const Replay& r)
    {
        std::vector<std::uint8_t> bytes = encode_replay(r);
        write_file(path, std::string(bytes.begin(), bytes.end()));
    }
    // Runs from the source folder with dummy video and audio, and with HOME in the scratch folder
    // so that the user's own stays out of the run.
    ProcessResult replay_program(std::vector<std::string> args, bool quit = false) const
    {
        ProcessOptions o;
        o.binary = WOBBLEBOOM_REPLAY_BINARY;
        o.cwd = WOBBLEBOOM_SOURCE_DIR;
        o.args = std::move(args);
        o.quit = quit;
        o.env = {{"HOME", dir.path()}, {"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "dummy"}};
        return run_game(o);
    }

    ScratchDir dir;
    Replay replay;
};

// Passes text whose first newline is its last character: "ab\n" gives 2 + 1 == 3. Without a
// newline, npos + 1 wraps to 0, which differs from the size of any text that is not empty. A
// failure returns the text itself, so the test log shows it.
std::string one_line(const std::string& text)
{
    return text.find('\n') + 1 == text.size() ? "one line" : "not one line: " + text;
}

TEST_F(ReplayProgram, CheckPlaysTheGameToItsRecordedEnd)
{
    ProcessResult r = replay_program({"--check", file("game.wbreplay")});
    EXPECT_EQ(r.exit_status, 0) << r.err;
    EXPECT_EQ(r.out, "score " + std::to_string(replay.score) + ", level " + std::to_string(replay.level) +
                         ", frames 700, 0:11\n");
    // Keeps the comparison above meaningful: a game in which no shot scored would exercise little
    // of the rules.
    EXPECT_GT(replay.score, 0);
}

// The check plays the rules alone: it needs no sprites, no data folder and no display.
TEST_F(ReplayProgram, CheckNeedsNoDataFolderAndNoDisplay)
{
    // Set up by hand because replay_program() would supply the source folder and working dummy
    // drivers, the very things this test takes away.
    ProcessOptions o;
    o.binary = WOBBLEBOOM_REPLAY_BINARY;
    o.cwd = dir.path();
    o.args = {"--check", file("game.wbreplay")};
    o.env = {{"HOME", dir.path()},
             {"DISPLAY", ""},
             {"WAYLAND_DISPLAY", ""},
             {"WOBBLEBOOM_DATA", dir.file("none")},
             {"SDL_VIDEODRIVER", "none"},
             {"SDL_AUDIODRIVER", "none"}};
    ProcessResult r = run_game(o);
    EXPECT_EQ(r.exit_status, 0) << r.err;
    EXPECT_EQ(r.out, "score " + std::to_string(replay.score) + ", level " + std::to_string(replay.level) +
                         ", frames 700, 0:11\n");
    EXPECT_EQ(r.err, "");
}

TEST_F(ReplayProgram, CheckNamesTheFirstFrameOffTheRecordedGame)
{
    Replay changed = replay;
    // Dropping an input and encoding again leaves a well-formed file whose recorded end no longer
    // follows from its events, so the mismatch appears only in playing it.
    changed.events.erase(changed.events.begin());
    write(file("changed.wbreplay"), changed);

    ProcessResult r = replay_program({"--check", file("changed.wbreplay")});

    EXPECT_EQ(r.exit_status, 1);
    EXPECT_EQ(one_line(r.out), "one line");
    // The script's first input is at frame 11, yet the departure is reported at frame 256. The
    // score quoted is the recorded one, not the one the altered game reached.
    EXPECT_EQ(r.err, "wobbleboom-replay: " + file("changed.wbreplay") +
                         ": left the recorded game at frame 256 (recorded: score " + std::to_string(replay.score) +
                         ", level 1, frames 700)\n");
}

TEST_F(ReplayProgram, AWatcherWhoClosesTheWindowLeavesWithStatusZero)
{
    ProcessResult r = replay_program({file("game.wbreplay")}, true);
    EXPECT_EQ(r.exit_status, 0) << r.err;
    EXPECT_TRUE(r.killed.empty()) << r.killed;
}

TEST_F(ReplayProgram, WhatIsNoPlayableReplayIsRefusedInOneLine)
{
    std::vector<std::uint8_t> good = encode_replay(replay);
    write_file(file("empty"), "");
    write_file(file("picture.png"), read_file(std::string(WOBBLEBOOM_SOURCE_DIR) + "/data/images/title.png"));
    write_file(file("cut.wbreplay"), std::string(good.begin(), good.begin() + static_cast<long>(good.size() / 2)));
    std::vector<std::uint8_t> rules = good;
    // The version is set one above the game's own, and the bytes are resealed afterwards so that
    // the refusal is about the rules and not about altered bytes.
    rules[9] = RULES_VERSION + 1;
    rules = resealed(rules);
    write_file(file("rules.wbreplay"), std::string(rules.begin(), rules.end()));
    // Opening a fifo for plain reading blocks until a writer comes, and none does here, so a
    // program that did so would hang.
    ASSERT_EQ(mkfifo(file("fifo").c_str(), 0600), 0);
    { std::ofstream(file("huge")).close(); }
    // Grows the file to one byte over the limit without writing its contents. resize_file needs an
    // existing file, hence the empty one made first.
    std::filesystem::resize_file(file("huge"), MAX_REPLAY_BYTES + 1);
    const struct {
        const char* name;
        std::string says;
    } cases[] = {
        {"missing", "No such file or directory"}, {"empty", "not a replay"},
        {"picture.png", "not a replay"},          {"cut.wbreplay", "cut short since it was saved"},
        {"rules.wbreplay", "another version of the game's rules"}, {"fifo", "not a plain file"},
        {"huge", "too large"},                    {"", "not a plain file"},
    };
    // An empty mode adds no argument, which is how a replay is watched. Three modes by eight cases
    // make 24 runs.
    for (const char* mode : {"", "--check", "--link"}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(mode) + " " + c.name);
            std::string path = file(c.name);
            std::vector<std::string> args;
            if (*mode)
                args.push_back(mode);
            args.push_back(path);
            ProcessResult r = replay_program(args);
            EXPECT_EQ(r.exit_status, 1);
            EXPECT_EQ(r.out, "");
            // rfind with position 0 can match only at the start, so this tests for a prefix.
            EXPECT_EQ(r.err.rfind("wobbleboom-replay: " + path + ": ", 0), 0u) << r.err;
            EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
            EXPECT_EQ(one_line(r.err), "one line");
        }
    }
}

// Gathers six bits a character and emits a byte whenever eight are waiting. For "TWFu", T and W
// (19 and 22) make 12 bits, 1238; shifted right by 4 that is 77, the byte "M", with 4 bits left
// over. Bits left at the end are dropped, and "=" padding fails the test.
std::vector<std::uint8_t> from_base64url(const std::string& text)
{
    const std::string digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::vector<std::uint8_t> bytes;
    std::uint32_t bits = 0;
    int count = 0;
    for (char c : text) {
        std::size_t v = digits.find(c);
        EXPECT_NE(v, std::string::npos) << "not base64url: " << c;
        // Bits already emitted stay in the upper part and may shift out harmlessly: at most 12 low
        // bits are still needed, and the cast to a byte below cuts off the rest.
        bits = bits << 6 | static_cast<std::uint32_t>(v);
        count += 6;
        if (count >= 8) {
            count -= 8;
            bytes.push_back(static_cast<std::uint8_t>(bits >> count));
        }
    }
    return bytes;
}

TEST_F(ReplayProgram, ALinkCarriesTheWholeFile)
{
    // With no page given a local default is used, and a fragment already on the page is replaced,
    // not added to.
    const struct {
        std::vector<std::string> page;
        std::string starts;
    } cases[] = {
        {{}, "http://127.0.0.1:8000/#replay="},
        {{"https://games.example/wobbleboom/"}, "https://games.example/wobbleboom/#replay="},
        {{"https://games.example/play#old"}, "https://games.example/play#replay="},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"--link", file("game.wbreplay")};
        args.insert(args.end(), c.page.begin(), c.page.end());
        ProcessResult r = replay_program(args);
        // These are ASSERTs because the substr below relies on the prefix and the final newline
        // being there; it cuts off both.
        ASSERT_EQ(r.exit_status, 0) << r.err;
        ASSERT_EQ(r.out.rfind(c.starts, 0), 0u) << r.out;
        ASSERT_EQ(r.out.back(), '\n');
        EXPECT_EQ(from_base64url(r.out.substr(c.starts.size(), r.out.size() - c.starts.size() - 1)),
                  encode_replay(replay));
    }
    // The third has an accepted scheme but a space in it, and is refused with the same message as
    // the wrong schemes.
    for (const char* page : {"javascript:alert(1)", "file:///etc/passwd", "http://a b/", "ftp://host/"}) {
        SCOPED_TRACE(page);
        ProcessResult r = replay_program({"--link", file("game.wbreplay"), page});
        EXPECT_EQ(r.exit_status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("not an http:// or https:// address"), std::string::npos) << r.err;
    }
}

TEST_F(ReplayProgram, AWrongCommandLineShowsTheUsage)
{
    // Too few arguments, an unknown option, and one argument too many for each of the three forms.
    const std::vector<std::vector<std::string>> lines = {
        {}, {"--check"}, {"--watch", file("game.wbreplay")}, {file("game.wbreplay"), "more"},
        {"--check", file("game.wbreplay"), "more"}, {"--link", file("game.wbreplay"), "http://a/", "more"}};
    for (const auto& args : lines) {
        ProcessResult r = replay_program(args);
        EXPECT_EQ(r.exit_status, 2);
        EXPECT_EQ(r.err.rfind("usage: wobbleboom-replay", 0), 0u) << r.err;
    }
}

}  // namespace
