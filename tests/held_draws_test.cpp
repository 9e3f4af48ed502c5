/*
 * Each script of drawing steps is played twice on the same screen, once with draws held back and
 * once with holding released before the first step, and both must leave the same pixels and the
 * same written-back rectangles. Playing a script repaints the background first, so the two passes
 * start alike. A separate test checks that holding really delays a blit, which the comparison
 * alone could not show. Everything runs on the fixture's real screen and sprites, at 16 and 32
 * bits for the scripts.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/screen.h"
#include "base/sprites.h"
#include "harness/sdl_fixture.h"
#include "screen/held_draws.h"

namespace {

// One step of a script: a sprite's blit (whole, or a part of its sheet), a fill (of the whole
// screen when w is 0), a blit from a surface of the test's own that is repainted after each
// blit of it, a look at the screen, or a part of the screen blitted elsewhere and looked at.
struct Step {
    // The kind decides which fields count: sx and sy matter only for PART, id for SPRITE and PART,
    // grey for FILL. The defaults let a plain sprite step stop after h, while a fill has to spell
    // out the fields before grey.
    enum Kind { SPRITE, PART, FILL, CHANGING, LOOK, COPY } kind;
    int x, y, w, h;       // where; a part's size, a fill's rectangle
    int sx = 0, sy = 0;   // a part's corner in its sheet
    ImageId id = IMG_BADDIE1;
    Uint8 grey = 0;       // a fill's colour
};

// The name becomes part of the test's name, so it must be unique and hold only letters, digits or
// underscores.
struct Script {
    const char* name;
    std::vector<Step> steps;
};

// Gives 480 sprites and 468 fills, the first frame having nothing to erase. Weight 0 is drawn at y
// 10, then erased there and drawn at 21. The lowest position is y 450, so the 24-pixel fills stay
// on the screen.
std::vector<Step> many_moving_weights()
{
    // More than the list holds at once: each weight erased where it stood and drawn a step on.
    std::vector<Step> steps;
    for (int frame = 0; frame < 40; ++frame) {
        for (int i = 0; i < 12; ++i) {
            int x = 20 + i * 50, y = 10 + frame * 11 + i;
            if (frame > 0)
                steps.push_back({Step::FILL, x, y - 11, 24, 24, 0, 0, IMG_BADDIE1, 40});
            steps.push_back({Step::SPRITE, x, y, 0, 0});
        }
    }
    return steps;
}

const std::vector<Script> scripts = {
    {"ErasedWhereItStoodThenDrawnAStepOn",
     {{Step::SPRITE, 100, 100, 0, 0}, {Step::FILL, 100, 100, 24, 24, 0, 0, IMG_BADDIE1, 40},
      {Step::SPRITE, 104, 101, 0, 0}}},
    {"AFillOverPartOfASpriteLeavesTheRest",
     {{Step::SPRITE, 200, 150, 0, 0, 0, 0, IMG_CANNON}, {Step::FILL, 205, 150, 10, 40, 0, 0, IMG_BADDIE1, 90}}},
    {"AFillOverSeveralSpritesAtOnce",
     {{Step::SPRITE, 300, 300, 0, 0}, {Step::SPRITE, 310, 310, 0, 0}, {Step::SPRITE, 330, 302, 0, 0},
      {Step::FILL, 290, 290, 80, 60, 0, 0, IMG_BADDIE1, 20}, {Step::SPRITE, 320, 305, 0, 0}}},
    {"SpritesOverEachOtherBlendInTheirOrder",
     {{Step::SPRITE, 50, 50, 0, 0, 0, 0, IMG_TNT}, {Step::SPRITE, 60, 60, 0, 0, 0, 0, IMG_BULLET},
      {Step::SPRITE, 50, 50, 0, 0, 0, 0, IMG_TNT}, {Step::SPRITE, 62, 58, 0, 0, 0, 0, IMG_BULLET}}},
    {"ClippedAtEachEdgeOfTheScreen",
     {{Step::SPRITE, -10, 200, 0, 0}, {Step::SPRITE, 630, 200, 0, 0}, {Step::SPRITE, 300, -12, 0, 0},
      {Step::SPRITE, 300, 470, 0, 0}, {Step::SPRITE, 700, 500, 0, 0}, {Step::SPRITE, -40, -40, 0, 0},
      {Step::FILL, -5, 190, 12, 40, 0, 0, IMG_BADDIE1, 60}, {Step::FILL, 636, 470, 20, 20, 0, 0, IMG_BADDIE1, 60}}},
    {"PartsCutOffTheirSheet",
     {{Step::PART, 100, 400, 2, 2, 5, 7}, {Step::PART, 140, 400, 40, 40, 10, 10}, {Step::PART, 180, 400, 8, 8, -3, -5},
      {Step::PART, -1, 420, 2, 2, 0, 0}, {Step::FILL, 140, 400, 14, 14, 0, 0, IMG_BADDIE1, 70}}},
    {"TheWholeScreenFilledThenDrawnOn",
     {{Step::SPRITE, 10, 10, 0, 0}, {Step::FILL, 0, 0, 0, 0, 0, 0, IMG_BADDIE1, 120}, {Step::SPRITE, 12, 12, 0, 0}}},
    {"ASurfaceRepaintedBetweenItsBlits",
     {{Step::CHANGING, 400, 100, 0, 0}, {Step::SPRITE, 405, 105, 0, 0}, {Step::CHANGING, 420, 110, 0, 0},
      {Step::FILL, 400, 100, 8, 8, 0, 0, IMG_BADDIE1, 30}}},
    {"ALookSeesEveryDrawBeforeIt",
     {{Step::SPRITE, 100, 100, 0, 0}, {Step::LOOK, 0, 0, 0, 0}, {Step::FILL, 100, 100, 24, 24, 0, 0, IMG_BADDIE1, 40},
      {Step::SPRITE, 110, 100, 0, 0}, {Step::LOOK, 0, 0, 0, 0}}},
    {"ABlitFromTheScreenSeesEveryDrawBeforeIt",
     {{Step::SPRITE, 100, 100, 0, 0}, {Step::COPY, 96, 96, 40, 40}, {Step::FILL, 100, 100, 24, 24, 0, 0, IMG_BADDIE1, 40}}},
    {"MoreThanTheListHoldsAtOnce", many_moving_weights()},
};

// Copies row by row without the padding up to the pitch, so equal pictures give equal vectors. It
// reads the surface as it stands and does not ask for held draws first.
std::vector<Uint8> pixels_of(SDL_Surface* surface)
{
    std::vector<Uint8> out;
    for (int y = 0; y < surface->h; ++y) {
        const Uint8* row = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch;
        out.insert(out.end(), row, row + surface->w * surface->format->BytesPerPixel);
    }
    return out;
}

std::string rect_text(const SDL_Rect& r)
{
    return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.w) + "x" + std::to_string(r.h);
}

// What a script leaves: the screen at each look and at its end, and every rectangle as the
// blit or fill wrote it back.
struct Outcome {
    // COPY steps add their copied part here too, so the entries can differ in size; the last one
    // is the screen after the script.
    std::vector<std::vector<Uint8>> looks;
    std::vector<std::string> rects;
};

class HeldDrawsTest : public SdlFixture, public ::testing::WithParamInterface<std::tuple<int, Script>> {
protected:
    HeldDrawsTest() : SdlFixture(std::get<0>(GetParam())) {}

    void SetUp() override
    {
        // The base comes first because copy_ takes its format from the screen. A failed assertion
        // there returns only from the base's SetUp, hence the check that follows.
        SdlFixture::SetUp();
        if (HasFatalFailure())
            return;
        // The alpha mask gives this surface an alpha channel, so its blits can depend on what lies
        // beneath them.
        changing_ = SDL_CreateRGBSurface(SDL_SWSURFACE, 8, 8, 32, 0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u);
        ASSERT_NE(changing_, nullptr);
        const SDL_PixelFormat* f = screen->format;
        copy_ = SDL_CreateRGBSurface(SDL_SWSURFACE, 40, 40, f->BitsPerPixel, f->Rmask, f->Gmask, f->Bmask, f->Amask);
        ASSERT_NE(copy_, nullptr);
    }
    void TearDown() override
    {
        // SDL_FreeSurface accepts null, so this also holds when SetUp stopped early.
        SDL_FreeSurface(changing_);
        SDL_FreeSurface(copy_);
        SdlFixture::TearDown();
    }

    // Returns the looks and rectangles of one pass; held chooses whether draws may wait.
    Outcome run(bool held)
    {
        SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 40, 80, 120));
        // The pass before may have repainted this surface, so its first colour is put back.
        SDL_FillRect(changing_, nullptr, SDL_MapRGBA(changing_->format, 250, 10, 10, 128));
        Uint8 shade = 10;
        Outcome outcome;
        {
            HeldDraws holding;
            // Releasing before the first step makes the blits and fills below take effect at once,
            // through the very same calls.
            if (!held)
                holding.release();
            for (const Step& s : std::get<1>(GetParam()).steps) {
                // The signed casts keep positions off the left and top edges, such as -40.
                SDL_Rect at = {static_cast<Sint16>(s.x), static_cast<Sint16>(s.y), static_cast<Uint16>(s.w),
                               static_cast<Uint16>(s.h)};
                SDL_Rect part = {static_cast<Sint16>(s.sx), static_cast<Sint16>(s.sy), static_cast<Uint16>(s.w),
                                 static_cast<Uint16>(s.h)};
                switch (s.kind) {
                case Step::SPRITE:
                    blit(images[s.id], nullptr, screen, &at);
                    break;
                case Step::PART:
                    blit(images[s.id], &part, screen, &at);
                    break;
                case Step::FILL:
                    // A width of 0 passes null for the whole screen; the rectangle recorded below
                    // is then the step's own, unchanged.
                    fill(screen, s.w ? &at : nullptr, SDL_MapRGB(screen->format, s.grey, s.grey, s.grey));
                    break;
                case Step::CHANGING:
                    blit(changing_, nullptr, screen, &at);
                    shade = static_cast<Uint8>(shade + 60);
                    // Repainting right after the blit exposes a held blit that reads its source
                    // too late: the first must show 250, 10, 10 and the second 10, 70, 200.
                    SDL_FillRect(changing_, nullptr, SDL_MapRGBA(changing_->format, 10, shade, 200, 200));
                    break;
                case Step::LOOK:
                    // The pixels are read directly, so waiting draws have to be made first.
                    draw_held();
                    outcome.looks.push_back(pixels_of(screen));
                    break;
                case Step::COPY:
                    // Clearing removes what an earlier copy or pass left, so it cannot pass for a
                    // fresh result.
                    SDL_FillRect(copy_, nullptr, 0);
                    // There is deliberately no draw_held before this: the blit itself has to bring
                    // the screen up to date when the screen is its source.
                    blit(screen, &at, copy_, nullptr);
                    outcome.looks.push_back(pixels_of(copy_));
                    break;
                }
                // A look draws nothing and so has no rectangle written back.
                if (s.kind != Step::LOOK)
                    outcome.rects.push_back(rect_text(at));
            }
        }
        // Read after the holder's scope has closed, with no draw_held between, so draws still
        // waiting at the end of the scope must have reached the screen by now.
        outcome.looks.push_back(pixels_of(screen));
        return outcome;
    }

    SDL_Surface* changing_ = nullptr;
    SDL_Surface* copy_ = nullptr;
};

TEST_P(HeldDrawsTest, EndAsTheSameDrawsMadeAtOnce)
{
    Outcome at_once = run(false);
    Outcome held = run(true);
    // A caller may use the rectangle straight after the call, so it has to be right even while the
    // draw itself waits.
    EXPECT_EQ(held.rects, at_once.rects);
    // The loop indexes both lists by one count, so a difference in length must stop the test here.
    ASSERT_EQ(held.looks.size(), at_once.looks.size());
    for (std::size_t i = 0; i < held.looks.size(); ++i)
        EXPECT_TRUE(held.looks[i] == at_once.looks[i]) << "the screen differs at look " << i + 1;
    // The script must draw something for the check to mean anything.
    SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 40, 80, 120));
    // Compares the bare background with the final screen; a script that left no trace would pass
    // the checks above for nothing.
    EXPECT_FALSE(pixels_of(screen) == at_once.looks.back());
}

class HeldDrawsRelease : public SdlFixture {};

TEST_F(HeldDrawsRelease, HoldOnlyUntilReleased)
{
    SDL_FillRect(screen, nullptr, 0);
    HeldDraws holding;
    SDL_Rect at = {100, 100, 0, 0};
    blit(images[IMG_TNT], nullptr, screen, &at);
    // Taken while the blit should still be waiting. Had it been drawn already, the release would
    // change nothing and the next check would fail.
    std::vector<Uint8> before = pixels_of(screen);
    holding.release();
    EXPECT_FALSE(pixels_of(screen) == before) << "the blit was drawn while held, or never";
    std::vector<Uint8> released = pixels_of(screen);
    // The rectangle is set afresh because blit writes back to it, and moved so that the second
    // sprite changes other pixels than the first.
    at = {300, 100, 0, 0};
    blit(images[IMG_TNT], nullptr, screen, &at);
    EXPECT_FALSE(pixels_of(screen) == released) << "a blit after the release waited";
}

// Gives names such as AFillOverSeveralSpritesAtOnce_16Bits, which keeps the two depths of a script
// apart.
std::string name_of(const ::testing::TestParamInfo<std::tuple<int, Script>>& info)
{
    return std::string(std::get<1>(info.param).name) + "_" + std::to_string(std::get<0>(info.param)) + "Bits";
}

// Two depths times eleven scripts make 22 cases; a script added to the list joins at both depths.
INSTANTIATE_TEST_SUITE_P(Scripts, HeldDrawsTest, ::testing::Combine(::testing::Values(16, 32), ::testing::ValuesIn(scripts)),
                         name_of);

}  // namespace
