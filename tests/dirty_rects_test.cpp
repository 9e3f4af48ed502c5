/*
 * Checks how changed screen areas are recorded, merged and painted. add_dirty_rect clips a
 * rectangle to the screen and appends it to the shared list rects, counted by num_rects;
 * merge_overlapping then turns such a list into boxes that do not overlap, and MergedRects decides
 * whether a list is merged at all. The merge is tried on small hand-made lists and on the lists
 * that real play frames leave behind. The remaining tests cover drawing and erasing through the
 * same screen, including the backdrop, which empties the list because it shows the whole picture
 * itself.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/rect_merge.h"
#include "base/screen.h"
#include "base/sprites.h"
#include "field_fixture.h"
#include "harness/sdl_fixture.h"
#include "play/play_loop.h"
#include "play/play_state.h"
#include "screen/backdrop.h"
#include "screen/dirty_rects.h"

namespace {

// The input rectangle and what should be recorded of it. The last four fields count only when
// recorded is true.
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

// The cases sit on the edges. At x = -10 a width of 10 ends just before column 0 and is dropped,
// while at x = -4 six columns remain; x = 639 keeps one column and x = 640 none.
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
                             // A test name may hold only letters, digits and underscores, so a
                             // minus sign becomes m: x = -4 is written xm4.
                             auto n = [](int v) { return v < 0 ? "m" + std::to_string(-v) : std::to_string(v); };
                             return "x" + n(c.x) + "_y" + n(c.y) + "_w" + n(c.w) + "_h" + n(c.h);
                         });

TEST_F(SdlFixture, DirtyListHoldsAtMost512)
{
    // Each rectangle lies wholly on the screen, so the 513th can be refused only for lack of room.
    // The x of the last entry shows that it did not overwrite the 512th.
    for (int i = 0; i < 513; ++i) {
        SDL_Rect r = {static_cast<Sint16>(i % 600), 5, 2, 2};
        add_dirty_rect(&r);
    }
    EXPECT_EQ(num_rects, MAX_RECTS);
    EXPECT_EQ(rects[511].x, 511);
}

SDL_Rect rect(int x, int y, int w, int h)
{
    return {static_cast<Sint16>(x), static_cast<Sint16>(y), static_cast<Uint16>(w), static_cast<Uint16>(h)};
}

std::string text(std::vector<SDL_Rect> list)
{
    // The order of merged boxes is not part of what is checked, so they are sorted from top to
    // bottom, then left to right, before being written out.
    std::sort(list.begin(), list.end(), [](const SDL_Rect& a, const SDL_Rect& b) {
        return a.y != b.y ? a.y < b.y : a.x < b.x;
    });
    std::string out;
    for (const SDL_Rect& r : list)
        out += std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.w) + "x" +
               std::to_string(r.h) + ";";
    return out;
}

std::vector<SDL_Rect> merged(const std::vector<SDL_Rect>& in)
{
    // Merging cannot produce more boxes than it was given, so the input's size is room enough; the
    // returned count then cuts off the unused tail.
    std::vector<SDL_Rect> out(in.size());
    out.resize(static_cast<size_t>(merge_overlapping(in.data(), static_cast<int>(in.size()), out.data())));
    return out;
}

// Shared edges count as inside, so a rectangle is inside itself.
bool inside(const SDL_Rect& r, const SDL_Rect& box)
{
    return r.x >= box.x && r.y >= box.y && r.x + r.w <= box.x + box.w && r.y + r.h <= box.y + box.h;
}

// The comparisons are strict: boxes that merely touch, such as 0 to 10 and 10 to 20, do not
// overlap and are left apart by the merge.
bool overlap(const SDL_Rect& a, const SDL_Rect& b)
{
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

TEST(MergeOverlapping, OverlappingRectanglesBecomeTheirBoundingBoxAndOthersStay)
{
    // The bounding box of 100 to 124 and 102 to 126 is 26 wide. In the grown-box case the last
    // rectangle, rows 5 and 6, misses the first, which starts at row 8. Joined with the third it
    // reaches down to row 9 and now overlaps the first, so one pass over the list would not be
    // enough.
    const struct {
        const char* what;
        std::vector<SDL_Rect> in;
        std::string out;
    } cases[] = {
        {"nothing", {}, ""},
        {"a sprite erased and drawn 2 pixels on", {rect(100, 50, 24, 16), rect(102, 51, 24, 16)}, "100,50 26x17;"},
        {"side by side, touching", {rect(0, 0, 10, 10), rect(10, 0, 10, 10)}, "0,0 10x10;10,0 10x10;"},
        {"one above the other, touching", {rect(5, 0, 10, 10), rect(5, 10, 10, 10)}, "5,0 10x10;5,10 10x10;"},
        {"a chain in list order", {rect(0, 0, 10, 10), rect(8, 0, 10, 10), rect(16, 0, 10, 10)}, "0,0 26x10;"},
        // The last joins the third, and their box reaches the first, passed already.
        {"a box grown onto one passed",
         {rect(30, 8, 5, 5), rect(600, 400, 5, 5), rect(0, 0, 10, 10), rect(5, 5, 30, 2)},
         "0,0 35x13;600,400 5x5;"},
        {"the same rectangle twice", {rect(3, 4, 5, 6), rect(3, 4, 5, 6)}, "3,4 5x6;"},
        {"one inside another", {rect(0, 0, 640, 480), rect(300, 200, 8, 8)}, "0,0 640x480;"},
        {"apart", {rect(0, 0, 4, 4), rect(600, 400, 4, 4)}, "0,0 4x4;600,400 4x4;"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(text(merged(c.in)), c.out) << c.what;
}

// What a platform shows of an update: merged while the list fits the dirty list's room, the
// caller's own list past it (a merge there would overrun the room).
TEST(MergedRects, AListUpToTheDirtyListsRoomIsMergedALongerOneGoesAsItCame)
{
    // The counts lie on both sides of the limit: exactly MAX_RECTS is still merged, one more is
    // passed through.
    for (int count : {1, MAX_RECTS - 1, MAX_RECTS, MAX_RECTS + 1, 2 * MAX_RECTS}) {
        SCOPED_TRACE("count " + std::to_string(count));
        // Every rectangle 1 pixel on from the last: all overlap, one box when merged.
        std::vector<SDL_Rect> list;
        for (int i = 0; i < count; ++i)
            list.push_back(rect(i % 600, 0, 2, 2));
        MergedRects merger;
        // A merged result lies in storage other than the caller's list, a long list comes back as
        // the caller's own pointer. Whichever it is must outlive the use of shown.
        RectList shown = merger.of(list.data(), count);
        if (count <= MAX_RECTS) {
            EXPECT_NE(shown.rects, list.data());
            EXPECT_EQ(text({shown.rects, shown.rects + shown.count}), text(merged(list)));
            EXPECT_EQ(shown.count, 1);
        } else {
            EXPECT_EQ(shown.rects, list.data());
            EXPECT_EQ(shown.count, count);
        }
    }
}

// The rectangles of real play frames: every one is inside a merged box, the boxes do not overlap,
// and there are far fewer of them.
TEST_F(SdlFixture, MergedRectanglesOfPlayFramesCoverEveryChangeOnce)
{
    PlayState state;
    start_game(state);
    // Moves the cannon from frame 20 on, so the lists also hold its erased and redrawn places.
    vp->at_frame(20, key_down(SDLK_RIGHT));
    int before = 0, after = 0;
    for (int frame = 0; frame < 200; ++frame) {
        play_frame(state);
        // Copied right after the frame, while the shared list still holds that frame's rectangles.
        std::vector<SDL_Rect> in(rects, rects + num_rects);
        std::vector<SDL_Rect> out = merged(in);
        // Coverage and separation are checked as a pair: a missing change would leave old pixels
        // on the display, and overlapping boxes would send some pixels twice.
        for (const SDL_Rect& r : in)
            ASSERT_TRUE(std::any_of(out.begin(), out.end(), [&](const SDL_Rect& box) { return inside(r, box); }))
                << "frame " << frame << ": " << text({r}) << " is in no box of " << text(out);
        for (size_t i = 0; i < out.size(); ++i)
            for (size_t j = i + 1; j < out.size(); ++j)
                ASSERT_FALSE(overlap(out[i], out[j])) << "frame " << frame << ": " << text(out);
        before += num_rects;
        after += static_cast<int>(out.size());
    }
    // The merge has to at least halve the number of rectangles over the whole run.
    EXPECT_LT(after * 2, before);
}

TEST_F(SdlFixture, EraseBeforeAnyBackdropIsBlack)
{
    SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 200, 200, 200));
    SDL_Rect r = {100, 100, 20, 10};
    erase_rect(&r);
    EXPECT_TRUE(all_pixels(100, 100, 20, 10, {0, 0, 0}));
    // Column 120 is the first one right of the erased area, which ends at 119. The expected grey
    // goes through mapped() because the screen's format may round it.
    EXPECT_EQ(pixel(120, 100), mapped({200, 200, 200}));
    EXPECT_EQ(num_rects, 0);
}

TEST_F(SdlFixture, FarOffElementsAreSkippedNotWrapped)
{
    // 70000 would wrap to 4464 in a 16-bit field, -65000 to 536.
    show_sprite(images[IMG_BULLET], 70000, 100, 8, 8, true);
    show_sprite(images[IMG_BULLET], -65000, 100, 8, 8, true);
    // 66000 would wrap to 464, a row still on the screen, so a wrapped sprite would leave a
    // rectangle behind.
    show_sprite(images[IMG_BULLET], 100, 66000, 8, 8, false);
    EXPECT_EQ(num_rects, 0);
    EXPECT_TRUE(all_pixels(0, 0, 640, 480, {0, 0, 0}));
}

TEST_F(SdlFixture, ShowSpriteRecordsTheVisiblePart)
{
    show_sprite(images[IMG_BULLET], -3, 10, 8, 8, true);
    ASSERT_EQ(num_rects, 1);
    // Three of the eight columns lie left of the screen, which leaves five from column 0 on.
    EXPECT_EQ(rects[0].x, 0);
    EXPECT_EQ(rects[0].w, 5);
}

TEST_F(SdlFixture, BackdropPaintsColourAndPivotStackAndShowsIt)
{
    // Puts an entry in the list, so that the zero expected after draw_backdrop shows it was
    // emptied.
    SDL_Rect r = {1, 1, 1, 1};
    add_dirty_rect(&r);
    draw_backdrop(0, 64, 128);
    EXPECT_EQ(num_rects, 0);
    EXPECT_EQ(bg_color.r, 0);
    EXPECT_EQ(bg_color.g, 64);
    EXPECT_EQ(bg_color.b, 128);
    // bg_color keeps the colour as it was given, while pixels are compared with what the screen's
    // format makes of it.
    Rgb8 blue = mapped({0, 64, 128});
    EXPECT_EQ(pixel(10, 10), blue);
    EXPECT_EQ(pixel(639, 479), blue);
    // The stack is measured from the bottom edge: the crate stands on row 480, the axis on the
    // crate's top, both centred on x = 320.
    int tnt_w = sprite_w(IMG_TNT), tnt_h = sprite_h(IMG_TNT), axis_h = sprite_h(IMG_AXIS);
    // The crate covers its rectangle's middle; the axis stands on top of it.
    EXPECT_NE(pixel(320, 480 - tnt_h / 2), blue);
    // The crate must change more than half of its rectangle; for the axis a single changed pixel
    // is enough.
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
    // The later blit covers the earlier one. The axis ends at row 416, where the crate begins.
    Picture stack(colour);
    stack.blit(IMG_FUSE, 272, 432);
    stack.blit(IMG_TNT, 288, 416);
    stack.blit(IMG_AXIS, 304, 384);
    // The same three sprites with fuse and crate swapped. If this picture matched as well, the
    // comparison could not tell the two orders apart.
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
