/*
 * Gives drawing tests an SDL screen without a real display, with sprites loaded and a
 * VirtualPlatform installed, and takes it all down afterwards. The pixel helpers compare colours
 * as the screen's format stores them, so the same expectations work at different depths.
 */
#include "harness/sdl_fixture.h"

#include <cstdlib>
#include <ostream>

#include "base/hall_of_fame.h"
#include "base/screen.h"
#include "base/sprites.h"
#include "screen/dirty_rects.h"

std::ostream& operator<<(std::ostream& os, const Rgb8& c)
{
    return os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

void SdlFixture::SetUp()
{
    // SDL reads the driver names during initialisation, so both are set before SDL_Init.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    screen = SDL_SetVideoMode(SCREEN_W, SCREEN_H, bits_, SDL_ANYFORMAT);
    ASSERT_NE(screen, nullptr) << SDL_GetError();
    // SDL_ANYFORMAT allows SDL to return another depth than the one requested.
    ASSERT_EQ(screen->format->BitsPerPixel, bits_);
    SDL_FillRect(screen, nullptr, 0);
    clear_sprites();
    ASSERT_TRUE(load_sprites()) << "run the tests from the project root";
    hof_set_defaults();
    num_rects = 0;
    bg_color = {0, 0, 0};
    vp = std::make_unique<VirtualPlatform>(screen);
    set_platform(vp.get());
}

void SdlFixture::TearDown()
{
    // Unhooked first, so the platform pointer never refers to a destroyed object.
    set_platform(nullptr);
    vp.reset();
    free_sprites();
    SDL_Quit();
    // The screen surface belongs to SDL and went with SDL_Quit, so it is only forgotten, not
    // freed.
    screen = nullptr;
}

Rgb8 SdlFixture::pixel(int x, int y) const { return surface_pixel(screen, x, y); }

Rgb8 SdlFixture::mapped(Rgb8 colour) const
{
    // A round trip through the pixel format drops the bits it cannot hold: with 5 bits of red, 96
    // to 103 all become one value.
    Uint8 r, g, b;
    SDL_GetRGB(SDL_MapRGB(screen->format, static_cast<Uint8>(colour.r), static_cast<Uint8>(colour.g),
                          static_cast<Uint8>(colour.b)),
               screen->format, &r, &g, &b);
    return {r, g, b};
}

int SdlFixture::pixels_not(int x, int y, int w, int h, Rgb8 colour) const
{
    Rgb8 want = mapped(colour);
    // An empty area counts 0, so all_pixels holds for it.
    int n = 0;
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i)
            n += pixel(i, j) != want;
    return n;
}

bool SdlFixture::all_pixels(int x, int y, int w, int h, Rgb8 colour) const
{
    return pixels_not(x, y, w, h, colour) == 0;
}
