#include <gtest/gtest.h>

#include "field_fixture.h"
#include "harness/sdl_fixture.h"
#include "screen/backdrop.h"
#include "screen/dirty_rects.h"
#include "shell/sprites.h"
#include "shell/startup.h"

namespace {

struct ClipCase {
    int x, y, w, h;
    bool recorded;
    int rx, ry, rw, rh;
};

class DirtyRectTest : public SdlFixture, public ::testing::WithParamInterface<ClipCase> {};

TEST_P(DirtyRectTest, ClipsToTheScreenOrDrops)
{
    const ClipCase& c = GetParam();
    SDL_Rect r = {static_cast<Sint16>(c.x), static_cast<Sint16>(c.y), static_cast<Uint16>(c.w),
                  static_cast<Uint16>(c.h)};
    add_dirty_rect(&r);
    ASSERT_EQ(num_rects, c.recorded ? 1 : 0);
    if (c.recorded) {
        EXPECT_EQ(rects[0].x, c.rx);
        EXPECT_EQ(rects[0].y, c.ry);
        EXPECT_EQ(rects[0].w, c.rw);
        EXPECT_EQ(rects[0].h, c.rh);
    }
}

INSTANTIATE_TEST_SUITE_P(Edges, DirtyRectTest,
                         ::testing::Values(ClipCase{10, 10, 0, 5, false, 0, 0, 0, 0},
                                           ClipCase{10, 10, 5, 0, false, 0, 0, 0, 0},
                                           ClipCase{640, 10, 5, 5, false, 0, 0, 0, 0},
                                           ClipCase{10, 480, 5, 5, false, 0, 0, 0, 0},
                                           ClipCase{639, 10, 10, 5, true, 639, 10, 1, 5},
                                           ClipCase{-4, 10, 10, 5, true, 0, 10, 6, 5},
                                           ClipCase{-10, 10, 10, 5, false, 0, 0, 0, 0},
                                           ClipCase{-20, 10, 10, 5, false, 0, 0, 0, 0},
                                           ClipCase{10, -4, 5, 10, true, 10, 0, 5, 6},
                                           ClipCase{10, -10, 5, 10, false, 0, 0, 0, 0},
                                           ClipCase{630, 470, 10, 10, true, 630, 470, 10, 10},
                                           ClipCase{0, 0, 640, 480, true, 0, 0, 640, 480}),
                         [](const auto& test_case) {
                             const ClipCase& c = test_case.param;
                             auto n = [](int v) { return v < 0 ? "m" + std::to_string(-v) : std::to_string(v); };
                             return "x" + n(c.x) + "_y" + n(c.y) + "_w" + n(c.w) + "_h" + n(c.h);
                         });

TEST_F(SdlFixture, DirtyListHoldsAtMost512)
{
    for (int i = 0; i < 513; ++i) {
        SDL_Rect r = {static_cast<Sint16>(i % 600), 5, 2, 2};
        add_dirty_rect(&r);
    }
    EXPECT_EQ(num_rects, MAX_RECTS);
    EXPECT_EQ(rects[511].x, 511);
}

TEST_F(SdlFixture, EraseBeforeAnyBackdropIsBlack)
{
    SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 200, 200, 200));
    SDL_Rect r = {100, 100, 20, 10};
    erase_rect(&r);
    EXPECT_TRUE(all_pixels(100, 100, 20, 10, {0, 0, 0}));
    EXPECT_EQ(pixel(120, 100), mapped({200, 200, 200}));
    EXPECT_EQ(num_rects, 0);
}

TEST_F(SdlFixture, FarOffElementsAreSkippedNotWrapped)
{
    // 70000 would wrap to 4464 in a 16-bit field, -65000 to 536.
    show_sprite(images[IMG_BULLET], 70000, 100, 8, 8, true);
    show_sprite(images[IMG_BULLET], -65000, 100, 8, 8, true);
    show_sprite(images[IMG_BULLET], 100, 66000, 8, 8, false);
    EXPECT_EQ(num_rects, 0);
    EXPECT_TRUE(all_pixels(0, 0, 640, 480, {0, 0, 0}));
}

TEST_F(SdlFixture, ShowSpriteRecordsTheVisiblePart)
{
    show_sprite(images[IMG_BULLET], -3, 10, 8, 8, true);
    ASSERT_EQ(num_rects, 1);
    EXPECT_EQ(rects[0].x, 0);
    EXPECT_EQ(rects[0].w, 5);
}

TEST_F(SdlFixture, BackdropPaintsColourAndPivotStackAndShowsIt)
{
    SDL_Rect r = {1, 1, 1, 1};
    add_dirty_rect(&r);
    draw_backdrop(0, 64, 128);
    EXPECT_EQ(num_rects, 0);
    EXPECT_EQ(bg_color.r, 0);
    EXPECT_EQ(bg_color.g, 64);
    EXPECT_EQ(bg_color.b, 128);
    Rgb8 blue = mapped({0, 64, 128});
    EXPECT_EQ(pixel(10, 10), blue);
    EXPECT_EQ(pixel(639, 479), blue);
    int tnt_w = sprite_w(IMG_TNT), tnt_h = sprite_h(IMG_TNT), axis_h = sprite_h(IMG_AXIS);
    // The crate covers its rectangle's middle; the axis stands on top of it.
    EXPECT_NE(pixel(320, 480 - tnt_h / 2), blue);
    EXPECT_GT(pixels_not(320 - tnt_w / 2, 480 - tnt_h, tnt_w, tnt_h, blue), tnt_w * tnt_h / 2);
    EXPECT_GT(pixels_not(320 - sprite_w(IMG_AXIS) / 2, 480 - tnt_h - axis_h, sprite_w(IMG_AXIS), axis_h, blue), 0);
    // Nothing above the axis.
    EXPECT_TRUE(all_pixels(0, 0, 640, 480 - tnt_h - axis_h, blue));
    EXPECT_EQ(vp->flips(), 1);
    EXPECT_TRUE(vp->shown_equals_screen());
}

using Backdrop32 = FieldTest32;

// Fuse, crate, axis: the crate hides the middle of the fuse, and the axis stands on the crate.
TEST_F(Backdrop32, CrateCoversTheFuseAndTheAxisStandsOnTheCrate)
{
    const Rgb colour = {0, 64, 128};
    Picture stack(colour);
    stack.blit(IMG_FUSE, 272, 432);
    stack.blit(IMG_TNT, 288, 416);
    stack.blit(IMG_AXIS, 304, 384);
    Picture fuse_in_front(colour);
    fuse_in_front.blit(IMG_TNT, 288, 416);
    fuse_in_front.blit(IMG_FUSE, 272, 432);
    fuse_in_front.blit(IMG_AXIS, 304, 384);

    draw_backdrop(colour.r, colour.g, colour.b);

    EXPECT_TRUE(stack.equals_screen());
    EXPECT_FALSE(fuse_in_front.equals_screen()) << "the fuse runs behind the crate, so the order shows";
    EXPECT_TRUE(vp->shown_equals_screen());
}

}  // namespace
