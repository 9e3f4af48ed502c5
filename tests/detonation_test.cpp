/*
 * Runs the explosion of the play field both as a whole and in its parts. A fixture paints a field
 * at level 11 with a fixed random seed; detonate() then throws the picture outward for up to 32
 * frames, ends early on ESC or a close request, and repaints the level's backdrop on the way out.
 * Whole runs are watched through the frame_end callback, because the burst is gone from the screen
 * once detonate() returns. The parts, speck_color, make_blast_surface and burst_frame, are called
 * directly with chosen draws, screen formats and frame numbers.
 */
#include "play/detonation.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/screen.h"
#include "base/sprites.h"
#include "harness/sdl_fixture.h"
#include "play/play_state.h"
#include "play/progress.h"
#include "play/random.h"
#include "screen/backdrop.h"
#include "screen/text.h"

namespace {

// Reads the surface row by row into plain colours, so that two pictures compare with == whatever
// their pixel formats. The surface must be at least as large as the screen.
std::vector<Rgb8> picture(SDL_Surface* surface)
{
    std::vector<Rgb8> out;
    out.reserve(SCREEN_W * SCREEN_H);
    for (int y = 0; y < SCREEN_H; ++y)
        for (int x = 0; x < SCREEN_W; ++x)
            out.push_back(surface_pixel(surface, x, y));
    return out;
}

void blit(ImageId id, int x, int y)
{
    SDL_Rect at = {static_cast<Sint16>(x), static_cast<Sint16>(y), 0, 0};
    SDL_BlitSurface(images[id], nullptr, screen, &at);
}

// A play field as the loop leaves it for the burst: backdrop, plank, a few weights and text.
void paint_field()
{
    // The backdrop comes first because it paints the whole screen and would cover the rest.
    draw_level_backdrop();
    for (int x = 0; x < SCREEN_W; x += sprite_w(IMG_PANEL))
        blit(IMG_PANEL, x, 368);
    for (int x = 54; x < 600; x += 100)
        blit(IMG_BADDIE1, x, 344);
    blit(IMG_CANNON, 200, 336);
    draw_text(0, 0, "SCORE 00042  LEVEL 11", false);
}

// Base for both screen depths. The level and the seed are set anew in SetUp, so runs at different
// depths start from the same field and the same random sequence.
class DetonationAt : public SdlFixture {
protected:
    explicit DetonationAt(int bits) : SdlFixture(bits) {}
    void SetUp() override
    {
        SdlFixture::SetUp();
        // Without a working base fixture there may be no screen to paint on.
        if (HasFatalFailure())
            return;
        // Set before paint_field, which picks the backdrop colour by level.
        level = 11;
        random_seed(99);
        paint_field();
    }
    void TearDown() override
    {
        // Puts the usual surface maker back, so that a test that replaced it does not leave later
        // bursts without a surface.
        set_blast_surface_maker(nullptr);
        SdlFixture::TearDown();
    }
    // Lets a table of cases run in one test: counters, queued events and the painted field start
    // over for the next case.
    void fresh()
    {
        TearDown();
        SetUp();
    }

    // What draw_backdrop paints for the current level.
    static std::vector<Rgb8> level_backdrop()
    {
        // Two levels share a colour: 11 and 12 both give index 5. The level must be at least 1.
        const LevelColor& c = level_colors[(level - 1) / 2];
        // A copy in the screen's own format brings the field back unchanged after the backdrop has
        // been painted over it and read.
        SDL_Surface* saved = SDL_ConvertSurface(screen, screen->format, 0);
        draw_backdrop(c.r, c.g, c.b);
        std::vector<Rgb8> out = picture(screen);
        SDL_BlitSurface(saved, nullptr, screen, nullptr);
        SDL_FreeSurface(saved);
        return out;
    }
};

class Detonation : public DetonationAt {
protected:
    Detonation() : DetonationAt(16) {}
};

class Detonation32 : public DetonationAt {
protected:
    Detonation32() : DetonationAt(32) {}
};

TEST_F(Detonation, WithoutEventsThirtyTwoFramesAreShownAndTheLevelBackdropFollows)
{
    const std::vector<Rgb8> before = picture(screen);
    const std::vector<Rgb8> backdrop = level_backdrop();
    // Counted after level_backdrop(), since draw_backdrop flips too and would add one to the
    // difference checked below.
    int flips = vp->flips();
    int changed_frames = 0;
    std::vector<Rgb8> last = before;
    vp->frame_end = [&] {
        EXPECT_TRUE(vp->shown_equals_screen()) << "frame " << vp->frame();
        std::vector<Rgb8> now = picture(vp->shown());
        // Compared with the frame before, not with the starting field, so a burst that stood still
        // for one frame would leave the count below 32.
        changed_frames += now != last;
        last = now;
    };

    EXPECT_EQ(detonate(), 0);

    EXPECT_EQ(vp->frame(), 32);
    EXPECT_EQ(vp->delays(), 32);
    EXPECT_EQ(vp->flips() - flips, 1 + 32 + 1) << "the field, 32 burst frames, the backdrop";
    EXPECT_EQ(changed_frames, 32) << "every frame of the burst moves the picture";
    EXPECT_TRUE(picture(screen) == backdrop);
    EXPECT_TRUE(vp->shown_equals_screen());
}

TEST_F(Detonation, EventsEndTheBurstAfterTheFrameThatReadThem)
{
    // The result is 0 for a burst that ran out, 1 for ESC and 2 for a close request or Alt+F4.
    // When one batch holds both, the later event wins. Event frames count from 1 and burst frames
    // from 0, so an event at 4 is read in burst frame 3 and four frames are shown. Releasing ESC
    // does not count.
    const struct {
        const char* name;
        std::vector<std::pair<int, SDL_Event>> events;  // (frame from 1, event)
        int result;
        int frames;
    } cases[] = {
        {"ESC in frame 0", {{1, key_down(SDLK_ESCAPE)}}, 1, 1},
        {"close request in frame 3", {{4, quit_event()}}, 2, 4},
        {"quit, then ESC in one batch", {{1, quit_event()}, {1, key_down(SDLK_ESCAPE)}}, 1, 1},
        {"ESC, then quit in one batch", {{1, key_down(SDLK_ESCAPE)}, {1, quit_event()}}, 2, 1},
        {"left Alt+F4", {{2, key_down(SDLK_F4, KMOD_LALT)}}, 2, 2},
        {"right Alt+F4", {{2, key_down(SDLK_F4, KMOD_RALT)}}, 2, 2},
        {"F4 without Alt, arrows, space, mouse",
         {{1, key_down(SDLK_F4)},
          {1, key_down(SDLK_LEFT)},
          {2, key_down(SDLK_SPACE)},
          {3, mouse_motion(5, 5)},
          {4, mouse_button(5, 5)},
          {5, key_up(SDLK_ESCAPE)}},
         0,
         32},
        {"ESC in the last frame", {{32, key_down(SDLK_ESCAPE)}}, 1, 32},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Has to come before the events are queued and the flips are counted, as it rebuilds what
        // both refer to.
        fresh();
        const std::vector<Rgb8> backdrop = level_backdrop();
        for (const auto& e : c.events)
            vp->at_frame(e.first, e.second);
        int flips = vp->flips();

        EXPECT_EQ(detonate(), c.result);

        EXPECT_EQ(vp->frame(), c.frames);
        EXPECT_EQ(vp->flips() - flips, 1 + c.frames + 1) << "the ended frame is still shown";
        EXPECT_TRUE(picture(screen) == backdrop) << "the backdrop is repainted on every way out";
        EXPECT_TRUE(vp->shown_equals_screen());
    }
}

TEST_F(Detonation, WithoutASurfaceTheScreenFlashesForASecond)
{
    // A maker that returns null stands for a failed allocation; detonate() must then fall back to
    // a plain yellow flash.
    set_blast_surface_maker([]() -> SDL_Surface* { return nullptr; });
    const std::vector<Rgb8> backdrop = level_backdrop();
    // This key press has to stay unread: the result is 0, not 1.
    vp->at_frame(1, key_down(SDLK_ESCAPE));
    bool flashed = false;
    // frame_end also runs for the flash, although frame() stays at 0. The yellow must be caught
    // here because the backdrop replaces it before detonate() returns.
    vp->frame_end = [&] {
        flashed = vp->shown_equals_screen() && all_pixels(0, 0, SCREEN_W, SCREEN_H, Rgb8{255, 255, 64});
    };

    EXPECT_EQ(detonate(), 0);

    EXPECT_TRUE(flashed);
    EXPECT_EQ(vp->delay_lengths(), std::vector<Uint32>{1000});
    EXPECT_EQ(vp->frame(), 0) << "no events are read during the flash";
    EXPECT_TRUE(picture(screen) == backdrop);
    EXPECT_TRUE(vp->shown_equals_screen());
}

// Draws for speck_color, handed out in order.
std::vector<int> script;
// Shared with speck_from through globals because speck_color takes its source of numbers as a bare
// function, which cannot carry state of its own.
size_t taken = 0;
int scripted_draw()
{
    // Running out is reported as a failure and answered with 0, so the script is not read past its
    // end.
    if (taken >= script.size()) {
        ADD_FAILURE() << "more draws than scripted";
        return 0;
    }
    return script[taken++];
}

Speck speck_from(int frame, std::vector<int> draws)
{
    script = std::move(draws);
    taken = 0;
    return speck_color(frame, scripted_draw);
}

TEST(SpeckColor, FireFirstSmokeLast)
{
    // Smoke comes in between frames 6 and 9: at frame 7 the remainders 3 and 4 give smoke, two in
    // five. Up to frame 5 there is none, from frame 10 on nothing else.
    for (int frame = 0; frame < 32; ++frame) {
        for (int d = 0; d < 5; ++d) {
            // d + 5 * 41 checks that only d % 5 counts.
            Speck s = speck_from(frame, {d + 5 * 41, 5, 7, 9, 11, 13});
            bool smoke = s.kind == SPECK_SMOKE;
            if (frame <= 5)
                EXPECT_FALSE(smoke) << "frame " << frame << " d " << d;
            else if (frame >= 10)
                EXPECT_TRUE(smoke) << "frame " << frame << " d " << d;
            else
                EXPECT_EQ(smoke, d >= 10 - frame) << "frame " << frame << " d " << d;
            // Smoke takes three draws. Fire takes five with these numbers; a flame takes six, as
            // the next test shows.
            EXPECT_EQ(taken, smoke ? 3u : 5u) << "frame " << frame << " d " << d;
        }
    }
}

struct SpeckCase {
    const char* name;
    int frame;
    std::vector<int> draws;
    SpeckKind kind;
    int r, g, b, a;
};

TEST(SpeckColor, ColoursFromTheirDraws)
{
    // Smoke is grey: at frame 8, 250 % (128 - 8) = 10, and its alpha is 200 % 128 + 64 = 136. The
    // green of a red spark is the remainder by 2 of the product of its last two draws, wrapped to
    // 32 bits. 31 * 3 is odd and gives 1; 31 * 0x40000001 wraps to a negative odd number, whose
    // remainder -1 is stored in a byte as 255.
    const SpeckCase cases[] = {
        {"smoke", 8, {4, 250, 200}, SPECK_SMOKE, 10, 10, 10, 136},
        {"late smoke stays below 128 - frame", 31, {0, 97 + 96, 127}, SPECK_SMOKE, 96, 96, 96, 191},
        {"flame", 3, {1, 1, 300, 100, 33, 70}, SPECK_FLAME, 172, 36, 1, 70},
        {"red spark, even product", 0, {0, 5, 40, 31, 2}, SPECK_RED_SPARK, 232, 0, 0, 128},
        {"red spark, odd product", 0, {0, 5, 40, 31, 3}, SPECK_RED_SPARK, 232, 1, 0, 128},
        {"red spark, wrapped odd positive", 0, {0, 5, 40, 31, 0x7FFFFFFF}, SPECK_RED_SPARK, 232, 1, 0, 128},
        {"red spark, wrapped odd negative", 0, {0, 5, 40, 31, 0x40000001}, SPECK_RED_SPARK, 232, 255, 0, 128},
    };
    for (const auto& c : cases) {
        Speck s = speck_from(c.frame, c.draws);
        EXPECT_EQ(s.kind, c.kind) << c.name;
        EXPECT_EQ((std::vector<int>{s.r, s.g, s.b, s.a}), (std::vector<int>{c.r, c.g, c.b, c.a})) << c.name;
        EXPECT_EQ(taken, c.draws.size()) << c.name << ": every draw used, in order";
    }
}

TEST_F(Detonation, BlastSurfaceHasRoomForAlphaOnEveryScreen)
{
    // A 32-bit screen keeps its own colour order, as the last row shows with red in the low byte.
    // A 16-bit screen with 5 bits per colour has its top bit free for alpha; the other formats
    // here get a 32-bit surface.
    const struct {
        int bits;
        Uint32 r, g, b;
        int want_bits;
        Uint32 want_r, want_a;
    } cases[] = {
        {16, 0xF800, 0x07E0, 0x001F, 32, 0x00FF0000, 0xFF000000},
        {15, 0x7C00, 0x03E0, 0x001F, 32, 0x00FF0000, 0xFF000000},
        {16, 0x7C00, 0x03E0, 0x001F, 16, 0x7C00, 0x8000},
        {24, 0xFF0000, 0x00FF00, 0x0000FF, 32, 0x00FF0000, 0xFF000000},
        {32, 0xFF0000, 0x00FF00, 0x0000FF, 32, 0x00FF0000, 0xFF000000},
        {32, 0x000000FF, 0x0000FF00, 0x00FF0000, 32, 0x000000FF, 0xFF000000},
    };
    // make_blast_surface reads the format of the global screen, so the test swaps in a surface per
    // case and puts the fixture's screen back at the end.
    SDL_Surface* real_screen = screen;
    for (const auto& c : cases) {
        screen = SDL_CreateRGBSurface(0, SCREEN_W, SCREEN_H, c.bits, c.r, c.g, c.b, 0);
        ASSERT_NE(screen, nullptr);
        // sdl12-compat calls a 16-bit 1-5-5-5 surface 15 bits deep: no spare bit, so 32-bit burst.
        bool fifteen = c.bits == 16 && screen->format->BitsPerPixel == 15;
        int want_bits = fifteen ? 32 : c.want_bits;
        Uint32 want_r = fifteen ? 0x00FF0000u : c.want_r;
        Uint32 want_a = fifteen ? 0xFF000000u : c.want_a;
        SDL_Surface* blast = make_blast_surface();
        ASSERT_NE(blast, nullptr);
        EXPECT_EQ(blast->format->BitsPerPixel, want_bits) << c.bits << " bits";
        EXPECT_EQ(blast->format->Rmask, want_r) << c.bits << " bits";
        EXPECT_EQ(blast->format->Amask, want_a) << c.bits << " bits";
        EXPECT_EQ(blast->w, SCREEN_W);
        EXPECT_EQ(blast->h, SCREEN_H);
        Uint8 r, g, b, a;
        // Four bytes are read whatever the depth. On a 16-bit surface they hold two pixels, and
        // the mask keeps one of them.
        SDL_GetRGBA(*static_cast<Uint32*>(blast->pixels) & (want_bits == 32 ? 0xFFFFFFFFu : 0xFFFFu),
                    blast->format, &r, &g, &b, &a);
        EXPECT_EQ(a, 0) << "untouched pixels are transparent";
        SDL_FreeSurface(blast);
        SDL_FreeSurface(screen);
    }
    screen = real_screen;
}

// A block painted in a colour of its own is thrown out by the frame's scale, shaken by at most
// 4 pixels sideways and 7 up, and nowhere else.
TEST_F(Detonation32, BlockLandsWhereTheScaleThrowsIt)
{
    const Rgb8 marker = {0, 255, 0};
    SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 0, 0, 255));
    SDL_Rect block = {220, 360, 6, 6};  // the block at x = -100, y = 120 from the bottom centre
    SDL_FillRect(screen, &block, SDL_MapRGB(screen->format, marker.r, marker.g, marker.b));
    // At the scale of 13 eighths the block's base is (320 - 162, 480 - 195).
    const int left = 158 - 4, right = 158 + 6 + 5 + 4, top = 285 - 7, bottom = 285 + 6 + 5;
    int inside = 0, outside = 0;
    vp->frame_end = [&] {
        for (int y = 0; y < SCREEN_H; ++y) {
            for (int x = 0; x < SCREEN_W; ++x) {
                if (!(surface_pixel(vp->shown(), x, y) == marker))
                    continue;
                bool in = x >= left && x <= right && y >= top && y <= bottom;
                (in ? inside : outside) += 1;
            }
        }
    };
    // Ends the burst after its first frame, so the counts come from a single throw at 13 eighths.
    vp->at_frame(1, key_down(SDLK_ESCAPE));

    EXPECT_EQ(detonate(), 1);

    EXPECT_GE(inside, 9) << "copies of the block in its landing box";
    EXPECT_EQ(outside, 0) << "marker pixels elsewhere";
}

// The scale is 13 eighths up to frame 4, 12 from frame 5 to 24 and 11 from frame 25 on. A block
// of its own colour, thrown by one frame on a fresh surface, lands in the box of that scale only:
// the three boxes lie 30 pixels apart.
TEST_F(Detonation32, EachFrameThrowsABlockByItsOwnScale)
{
    // The rows sit on both sides of each change of scale. At 13 eighths, 104 becomes 169 and 240
    // becomes 390, which puts the block at (320 + 169, 480 - 390) = (489, 90).
    const struct {
        int frame;
        int bx, by;  // the base position of the block at x = 104, y = 240
    } cases[] = {
        {0, 489, 90}, {4, 489, 90}, {5, 476, 120}, {24, 476, 120}, {25, 463, 150}, {31, 463, 150},
    };
    const Rgb8 marker = {0, 255, 0};
    const SDL_Rect source = {424, 240, 6, 6};
    for (const auto& c : cases) {
        SCOPED_TRACE("burst frame " + std::to_string(c.frame));
        SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 0, 0, 255));
        SDL_Rect block = source;
        SDL_FillRect(screen, &block, SDL_MapRGB(screen->format, marker.r, marker.g, marker.b));
        SDL_Surface* blast = make_blast_surface();
        ASSERT_NE(blast, nullptr);

        // Called without detonate(), so no earlier frame has moved the block and the result can be
        // read from the screen itself.
        burst_frame(blast, c.frame);

        SDL_FreeSurface(blast);
        // Shaken by -4 to 4 sideways and 0 to 7 up, nine copies 3 pixels apart.
        const int left = c.bx - 4, right = c.bx + 6 + 5 + 4, top = c.by - 7, bottom = c.by + 6 + 5;
        int inside = 0, outside = 0;
        for (int y = 0; y < SCREEN_H; ++y) {
            for (int x = 0; x < SCREEN_W; ++x) {
                // The block's own place is left out, as it may still show the marker after one
                // frame.
                bool at_source = x >= source.x && x < source.x + 6 && y >= source.y && y < source.y + 6;
                if (at_source || !(pixel(x, y) == marker))
                    continue;
                bool in = x >= left && x <= right && y >= top && y <= bottom;
                (in ? inside : outside) += 1;
            }
        }
        EXPECT_GE(inside, 9) << "copies of the block in its landing box";
        EXPECT_EQ(outside, 0) << "marker pixels elsewhere";
    }
}

// A frame on a plain screen throws blocks of the same colour, so only its specks change pixels, and
// their corners stay within x 257 to 384 and y 386 to 480.
TEST_F(Detonation32, SpecksChangeNothingOutsideTheirRegion)
{
    const Rgb8 plain = {0, 0, 255};
    // A corner may lie as far right as 384 and the speck reaches one pixel further, so 385 still
    // belongs to the region.
    const int left = 257, right = 384 + 1, top = 386;
    for (int frame = 0; frame < 32; ++frame) {
        SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, plain.r, plain.g, plain.b));
        SDL_Surface* blast = make_blast_surface();
        ASSERT_NE(blast, nullptr);
        burst_frame(blast, frame);
        SDL_FreeSurface(blast);
        EXPECT_EQ(pixels_not(0, 0, SCREEN_W, top, plain), 0) << "above the specks, frame " << frame;
        EXPECT_EQ(pixels_not(0, top, left, SCREEN_H - top, plain), 0) << "left of the specks, frame " << frame;
        EXPECT_EQ(pixels_not(right + 1, top, SCREEN_W - right - 1, SCREEN_H - top, plain), 0)
            << "right of the specks, frame " << frame;
        // Keeps the checks above from passing on a frame that drew no specks.
        EXPECT_GT(pixels_not(left, top, right + 1 - left, SCREEN_H - top, plain), 0) << "specks, frame " << frame;
    }
}

// One burst on a screen of the given depth, so that two depths can be compared in one test.
class BurstRun : public DetonationAt {
public:
    explicit BurstRun(int bits) : DetonationAt(bits) {}
    // Needed to create the class by hand: TestBody is pure virtual in the base. The test runner
    // does not run these objects, so frames() calls SetUp and TearDown itself.
    void TestBody() override {}

    // The shown picture after each of the given burst frames (from 0).
    std::vector<std::vector<Rgb8>> frames(const std::vector<int>& wanted)
    {
        std::vector<std::vector<Rgb8>> out;
        SetUp();
        vp->frame_end = [&] {
            // frame() has already been advanced when frame_end runs, so burst frame 0 is seen as
            // 1.
            if (std::find(wanted.begin(), wanted.end(), vp->frame() - 1) != wanted.end())
                out.push_back(picture(vp->shown()));
        };
        EXPECT_EQ(detonate(), 0);
        TearDown();
        return out;
    }
};

int largest_difference(const std::vector<Rgb8>& a, const std::vector<Rgb8>& b)
{
    int most = 0;
    // The colour bytes widen to int before the subtraction, so a negative difference comes out
    // right.
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        most = std::max({most, std::abs(a[i].r - b[i].r), std::abs(a[i].g - b[i].g), std::abs(a[i].b - b[i].b)});
    return most;
}

TEST(DetonationDepths, BurstLooksTheSameOnSixteenAndThirtyTwoBits)
{
    // One frame of fire alone, one of fire mixed with smoke, two of smoke; together they use all
    // three scales.
    const std::vector<int> frames = {2, 8, 20, 31};
    const auto deep = BurstRun(32).frames(frames);
    const auto shallow = BurstRun(16).frames(frames);
    ASSERT_EQ(deep.size(), frames.size());
    ASSERT_EQ(shallow.size(), frames.size());
    for (size_t i = 0; i < frames.size(); ++i) {
        // 5 and 6 bits per colour lose up to 7 of 255 in every blend, and each frame copies the
        // last one's picture, so the rounding grows a little as the burst goes on.
        EXPECT_LE(largest_difference(deep[i], shallow[i]), 24) << "burst frame " << frames[i];
    }
}

}  // namespace
