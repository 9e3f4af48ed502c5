// A picture kept as what differs from another, laid back onto surfaces whose rows lie as far
// apart or farther.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <vector>

#include "replay/picture_snapshot.h"

namespace {

constexpr int W = 64, H = 48;

SDL_Surface* surface_over(std::vector<Uint8>& pixels, int pitch)
{
    pixels.assign(static_cast<std::size_t>(pitch) * H, 0);
    return SDL_CreateRGBSurfaceFrom(pixels.data(), W, H, 16, pitch, 0xF800, 0x07E0, 0x001F, 0);
}

void set(SDL_Surface* s, int x, int y, Uint16 colour)
{
    std::memcpy(static_cast<Uint8*>(s->pixels) + y * s->pitch + 2 * x, &colour, 2);
}

Uint16 at(SDL_Surface* s, int x, int y)
{
    Uint16 colour;
    std::memcpy(&colour, static_cast<const Uint8*>(s->pixels) + y * s->pitch + 2 * x, 2);
    return colour;
}

// Runs at a row's ends, in its middle and on the last row: laid onto the picture kept against,
// they give back the picture kept, whatever the rows' distance on the surface laid onto.
TEST(PictureSnapshot, LaidBackOntoItsBaseGivesThePictureKept)
{
    std::vector<Uint8> base_pixels, picture_pixels;
    SDL_Surface* base = surface_over(base_pixels, 2 * W);
    SDL_Surface* picture = surface_over(picture_pixels, 2 * W);
    ASSERT_TRUE(base && picture);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            set(base, x, y, static_cast<Uint16>(x * 31 + y)), set(picture, x, y, at(base, x, y));
    const int changed[][2] = {{0, 0}, {1, 0}, {W - 1, 0}, {20, 7}, {21, 7}, {40, 7}, {0, H - 1}, {W - 1, H - 1}};
    for (const auto& p : changed)
        set(picture, p[0], p[1], 0xBEEF);
    PictureSnapshot snapshot = take_snapshot(9, picture, base);
    EXPECT_EQ(snapshot.frame, 9);
    EXPECT_EQ(snapshot.runs.size(), 6u);  // the pixels side by side are one run each
    EXPECT_EQ(snapshot.pixels.size(), 2u * 8);

    for (int pitch : {2 * W, 2 * W + 6, 4 * W}) {
        SCOPED_TRACE("pitch " + std::to_string(pitch));
        std::vector<Uint8> laid_pixels;
        SDL_Surface* laid = surface_over(laid_pixels, pitch);
        ASSERT_TRUE(laid);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                set(laid, x, y, at(base, x, y));
        put_back(snapshot, laid);
        int wrong = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                wrong += at(laid, x, y) != at(picture, x, y);
        EXPECT_EQ(wrong, 0);
        SDL_FreeSurface(laid);
    }
    SDL_FreeSurface(base);
    SDL_FreeSurface(picture);
}

// Nothing differs: nothing is kept, and laying it back changes nothing.
TEST(PictureSnapshot, APictureLikeItsBaseKeepsNothing)
{
    std::vector<Uint8> base_pixels, picture_pixels;
    SDL_Surface* base = surface_over(base_pixels, 2 * W);
    SDL_Surface* picture = surface_over(picture_pixels, 2 * W);
    ASSERT_TRUE(base && picture);
    set(base, 5, 5, 0x1234);
    set(picture, 5, 5, 0x1234);
    PictureSnapshot snapshot = take_snapshot(3, picture, base);
    EXPECT_TRUE(snapshot.runs.empty());
    EXPECT_TRUE(snapshot.pixels.empty());
    put_back(snapshot, picture);
    EXPECT_EQ(at(picture, 5, 5), 0x1234);
    SDL_FreeSurface(base);
    SDL_FreeSurface(picture);
}

}  // namespace
