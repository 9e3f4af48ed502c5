/*
 * Runs attract_mode on a VirtualPlatform with input scripted by frame number, and checks which
 * screen appeared in which frame, what reached standard output, the value returned and the length
 * of each sleep. The fixture first keeps a copy of each of the three screens; run() then hooks
 * into the platform's frame callbacks and names each newly flipped picture by comparing it with
 * those copies. The outcome is gathered in two strings, screens and trace, which the parameterised
 * cases compare with what they expect.
 */
#include <SDL.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "attract/attract_loop.h"
#include "attract/attract_screens.h"
#include "base/platform.h"
#include "base/screen.h"
#include "harness/sdl_fixture.h"
#include "harness/virtual_platform.h"

namespace {

// Standard output redirected into a pipe that the test reads while the loop runs, so a line
// counts only once it has really left the program.
class StdoutPipe {
public:
    StdoutPipe()
    {
        // Text buffered before the redirection belongs to the old output and must not turn up in
        // the pipe.
        std::fflush(stdout);
        int fds[2];
        if (pipe(fds) != 0)
            ADD_FAILURE() << "pipe";
        read_fd_ = fds[0];
        // Lets take() return when the pipe is empty; a blocking read would wait forever, as the
        // writer is this same program.
        fcntl(read_fd_, F_SETFL, O_NONBLOCK);
        saved_fd_ = dup(1);
        dup2(fds[1], 1);
        // Descriptor 1 is now the pipe's write end, so this second handle is not needed.
        close(fds[1]);
    }
    ~StdoutPipe()
    {
        // What is still buffered goes into the pipe, before descriptor 1 is given back to the real
        // output.
        std::fflush(stdout);
        dup2(saved_fd_, 1);
        close(saved_fd_);
        close(read_fd_);
    }
    StdoutPipe(const StdoutPipe&) = delete;
    StdoutPipe& operator=(const StdoutPipe&) = delete;

    // Whatever has arrived since the last call.
    std::string take()
    {
        std::string got;
        char buf[256];
        ssize_t n;
        // An empty pipe makes read return -1, which ends the loop just as an end of file would.
        while ((n = read(read_fd_, buf, sizeof buf)) > 0)
            got.append(buf, static_cast<size_t>(n));
        return got;
    }

private:
    int read_fd_ = -1;
    int saved_fd_ = -1;
};

class AttractLoop : public SdlFixture {
protected:
    void SetUp() override
    {
        SdlFixture::SetUp();
        // Each screen as its routine paints it, to recognise what the loop showed.
        snapshot(draw_credits, 'C');
        snapshot(draw_instructions, 'I');
        snapshot(draw_hall_of_fame, 'H');
        // A new platform, so that the flips made while taking the snapshots do not count in the
        // tests.
        vp = std::make_unique<VirtualPlatform>(screen);
        set_platform(vp.get());
    }
    void TearDown() override
    {
        for (auto& s : screens_)
            SDL_FreeSurface(s.second);
        SdlFixture::TearDown();
    }

    void snapshot(void (*draw)(), char name)
    {
        draw();
        // A copy, because the next routine draws over the same screen.
        SDL_Surface* copy = SDL_ConvertSurface(screen, screen->format, SDL_SWSURFACE);
        screens_.push_back({name, copy});
    }

    char which_screen(SDL_Surface* shown) const
    {
        // Only the visible bytes of each row are compared, since the padding up to pitch may
        // differ.
        int row_bytes = shown->w * shown->format->BytesPerPixel;
        for (const auto& [name, s] : screens_) {
            bool same = true;
            for (int y = 0; y < shown->h && same; ++y)
                same = std::memcmp(static_cast<Uint8*>(shown->pixels) + y * shown->pitch,
                                   static_cast<Uint8*>(s->pixels) + y * s->pitch,
                                   static_cast<size_t>(row_bytes)) == 0;
            if (same)
                return name;
        }
        // Matches no snapshot; the question mark then shows up in the screens string and fails the
        // comparison.
        return '?';
    }

    // Runs attract_mode, noting after each frame which screen was newly shown ("I@300") and
    // which lines reached standard output ("5:Right\n"); frame 0 is the entry.
    int run()
    {
        StdoutPipe out;
        // Counted from here because a test may call run() more than once on the same platform.
        int seen_flips = vp->flips();
        auto note = [&](int frame) {
            // Several flips between two notes give a single entry, for the picture shown at the
            // time of the note.
            if (vp->flips() != seen_flips) {
                seen_flips = vp->flips();
                screens += (screens.empty() ? "" : " ") + std::string(1, which_screen(vp->shown())) + "@" +
                           std::to_string(frame);
            }
            std::string text = out.take();
            // The frame number is put once before all the text of a note, so two lines in frame 5
            // read "5:Left\nLeft\n".
            if (!text.empty())
                trace += std::to_string(frame) + ":" + text;
        };
        // The callbacks refer to locals of run(), so they are cleared on every way out, including
        // the exception thrown below.
        struct Hooks {
            VirtualPlatform& vp;
            ~Hooks()
            {
                vp.before_batch = nullptr;
                vp.frame_end = nullptr;
            }
        } hooks{*vp};
        vp->before_batch = [&](int frame) {
            // What has happened before a frame's batch is handed over belongs to the frame before;
            // ahead of frame 1 that is frame 0, the entry.
            note(frame - 1);
            // A loop that misses its way out fails the test instead of running forever.
            if (frame > 5000)
                throw std::runtime_error("attract_mode never returned");
        };
        vp->frame_end = [&] { note(vp->frame()); };
        int result = attract_mode();
        // Picks up what happened after the last callback, before the loop returned.
        note(vp->frame());
        return result;
    }

    std::string screens;
    std::string trace;

private:
    std::vector<std::pair<char, SDL_Surface*>> screens_;
};

struct Scripted {
    int frame;
    SDL_Event event;
};

// last_frame is the frame in which attract_mode returns; screens and trace are in the notation
// run() writes.
struct LoopCase {
    const char* name;
    std::vector<Scripted> script;
    int result;
    int last_frame;
    const char* screens;
    const char* trace;
};

// GoogleTest finds this overload by itself and prints the case's name in its messages instead of
// raw bytes.
void PrintTo(const LoopCase& c, std::ostream* os) { *os << c.name; }

class AttractScript : public AttractLoop, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(AttractScript, ShowsScreensAndEndsAsScripted)
{
    const LoopCase& lc = GetParam();
    // Events given for the same frame arrive together, which the cases with two keys in a frame
    // rely on.
    for (const Scripted& s : lc.script)
        vp->at_frame(s.frame, s.event);
    EXPECT_EQ(run(), lc.result);
    EXPECT_EQ(vp->frame(), lc.last_frame);
    EXPECT_EQ(screens, lc.screens);
    EXPECT_EQ(trace, lc.trace);
    EXPECT_TRUE(vp->shown_equals_screen());
    // The loop is expected to show its pictures by whole flips alone, never by updating
    // rectangles.
    EXPECT_EQ(vp->updates(), 0);
}

const SDL_Event ESC = key_down(SDLK_ESCAPE);
const SDL_Event SPACE = key_down(SDLK_SPACE);
const SDL_Event RIGHT = key_down(SDLK_RIGHT);
const SDL_Event LEFT = key_down(SDLK_LEFT);

// The order is credits, instructions, hall of fame, then round again. The results for two keys in
// a frame fit one step forward per change, with two steps back for each left: one left gives 1 - 2
// = -1, the hall of fame, and two give 1 - 4 = -3, a full turn back to the credits. A right beside
// a left adds nothing. A change by key also restarts the 300 frames, so right at 100 leads to
// changes at 400 and 700.
INSTANTIATE_TEST_SUITE_P(
    Screens, AttractScript,
    ::testing::Values(
        LoopCase{"each screen stays 300 frames", {{900, ESC}}, 2, 900, "C@0 I@300 H@600 C@900", ""},
        LoopCase{"right goes forward at once", {{5, RIGHT}, {6, RIGHT}, {7, RIGHT}, {8, ESC}}, 2, 8,
                 "C@0 I@5 H@6 C@7", "5:Right\n6:Right\n7:Right\n"},
        LoopCase{"left goes back at once", {{5, LEFT}, {6, LEFT}, {7, LEFT}, {8, ESC}}, 2, 8,
                 "C@0 H@5 I@6 C@7", "5:Left\n6:Left\n7:Left\n"},
        LoopCase{"a step restarts the period", {{100, RIGHT}, {700, ESC}}, 2, 700, "C@0 I@100 H@400 C@700",
                 "100:Right\n"},
        LoopCase{"two lefts in a frame redraw the screen", {{5, LEFT}, {5, LEFT}, {305, ESC}}, 2, 305,
                 "C@0 C@5 I@305", "5:Left\nLeft\n"},
        LoopCase{"two rights in a frame step once", {{5, RIGHT}, {5, RIGHT}, {305, ESC}}, 2, 305,
                 "C@0 I@5 H@305", "5:Right\nRight\n"},
        LoopCase{"left then right in a frame go back", {{5, LEFT}, {5, RIGHT}, {6, ESC}}, 2, 6, "C@0 H@5",
                 "5:Left\nRight\n"},
        LoopCase{"right then left in a frame go back", {{5, RIGHT}, {5, LEFT}, {6, ESC}}, 2, 6, "C@0 H@5",
                 "5:Right\nLeft\n"},
        LoopCase{"keys after esc still count", {{5, ESC}, {5, RIGHT}}, 2, 5, "C@0 I@5", "5:Right\n"},
        LoopCase{"space in the 300th frame still shows the next screen", {{300, SPACE}}, 0, 300,
                 "C@0 I@300", ""},
        LoopCase{"other input changes nothing",
                 {{5, key_down(SDLK_F4)},
                  {5, key_down(SDLK_F4, KMOD_LCTRL)},
                  {5, key_down(SDLK_F4, KMOD_LSHIFT)},
                  {5, key_down(SDLK_a)},
                  {6, key_up(SDLK_ESCAPE)},
                  {6, key_up(SDLK_SPACE)},
                  {6, key_up(SDLK_RIGHT)},
                  {7, mouse_motion(100, 100)},
                  {7, mouse_button(320, 240)},
                  {300, ESC}},
                 2, 300, "C@0 I@300", ""}));

// All the events of batch arrive in one frame. The result is 0 to play and 2 to quit.
struct EndCase {
    const char* name;
    std::vector<SDL_Event> batch;
    int result;
};

void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

class AttractEnd : public AttractLoop, public ::testing::WithParamInterface<EndCase> {};

// Frame 3 is well before the first change of screen, so only the credits may appear. When a batch
// holds two ending events, the later one decides, in either order.
TEST_P(AttractEnd, ReturnsWhatTheLastEndingEventAsked)
{
    const EndCase& ec = GetParam();
    for (const SDL_Event& e : ec.batch)
        vp->at_frame(3, e);
    EXPECT_EQ(run(), ec.result);
    EXPECT_EQ(vp->frame(), 3);
    EXPECT_EQ(screens, "C@0");
}

INSTANTIATE_TEST_SUITE_P(
    Events, AttractEnd,
    ::testing::Values(EndCase{"space plays", {SPACE}, 0}, EndCase{"return plays", {key_down(SDLK_RETURN)}, 0},
                      EndCase{"escape quits", {ESC}, 2}, EndCase{"closing the window quits", {quit_event()}, 2},
                      EndCase{"left alt f4 quits", {key_down(SDLK_F4, KMOD_LALT)}, 2},
                      EndCase{"right alt f4 quits", {key_down(SDLK_F4, KMOD_RALT)}, 2},
                      EndCase{"space then escape quits", {SPACE, ESC}, 2},
                      EndCase{"escape then space plays", {ESC, SPACE}, 0},
                      EndCase{"close then return plays", {quit_event(), key_down(SDLK_RETURN)}, 0},
                      EndCase{"space then alt f4 quits", {SPACE, key_down(SDLK_F4, KMOD_LALT)}, 2}));

TEST_F(AttractLoop, EveryCallStartsAfreshOnTheCredits)
{
    vp->at_frame(5, RIGHT);
    vp->at_frame(6, SPACE);
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(screens, "C@0 I@5");
    // run() appends to screens, so the first call's entries have to go.
    screens.clear();
    // Frame numbers run on across calls: the first call ended in frame 6, so the second one's
    // first 300 frames end at 306.
    vp->at_frame(6 + 300, SPACE);
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(screens, "C@6 I@306") << "credits again, for a full 300 frames";
}

struct PaceCase {
    Uint32 work_ms;
    Uint32 sleep_ms;  // 0: no sleep
};

class AttractPace : public AttractLoop, public ::testing::WithParamInterface<PaceCase> {};

TEST_P(AttractPace, SleepsOutTheRestOfSixteenMilliseconds)
{
    vp->work_ms = GetParam().work_ms;
    vp->at_frame(20, ESC);
    EXPECT_EQ(run(), 2);
    // Escape comes in frame 20, so there are 20 sleeps, each of 16 ms less the work: 5 ms of work
    // leaves 11. With 16 ms of work or more the list must be empty, not full of zeros.
    std::vector<Uint32> expected(GetParam().sleep_ms ? 20 : 0, GetParam().sleep_ms);
    EXPECT_EQ(vp->delay_lengths(), expected);
}

INSTANTIATE_TEST_SUITE_P(Work, AttractPace,
                         ::testing::Values(PaceCase{0, 16}, PaceCase{5, 11}, PaceCase{15, 1}, PaceCase{16, 0},
                                           PaceCase{40, 0}));

}  // namespace
