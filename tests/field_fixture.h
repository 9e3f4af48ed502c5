#pragma once
// A play field ready for one rule at a time: the real sprites, a cleared field on a background
// colour of its own, and a reference picture to compare the screen with.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "base/rect_merge.h"
#include "base/screen.h"
#include "base/sprites.h"
#include "harness/sdl_fixture.h"
#include "play/baddies.h"
#include "play/debris.h"
#include "play/play_state.h"
#include "play/random.h"
#include "screen/dirty_rects.h"

// A surface of the screen's format on which a test paints what the screen should show.
class Picture {
public:
    explicit Picture(Rgb background)
    {
        const SDL_PixelFormat* f = screen->format;
        surface_ = SDL_CreateRGBSurface(SDL_SWSURFACE, SCREEN_W, SCREEN_H, f->BitsPerPixel, f->Rmask,
                                        f->Gmask, f->Bmask, f->Amask);
        SDL_FillRect(surface_, nullptr, SDL_MapRGB(surface_->format, background.r, background.g, background.b));
    }
    ~Picture() { SDL_FreeSurface(surface_); }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    void blit(ImageId id, int x, int y)
    {
        SDL_Rect at = {static_cast<Sint16>(x), static_cast<Sint16>(y), 0, 0};
        SDL_BlitSurface(images[id], nullptr, surface_, &at);
    }
    void blit_piece(ImageId id, int sx, int sy, int w, int h, int x, int y)
    {
        SDL_Rect piece = {static_cast<Sint16>(sx), static_cast<Sint16>(sy), static_cast<Uint16>(w),
                          static_cast<Uint16>(h)};
        SDL_Rect at = {static_cast<Sint16>(x), static_cast<Sint16>(y), 0, 0};
        SDL_BlitSurface(images[id], &piece, surface_, &at);
    }
    void fill(int x, int y, int w, int h, Uint8 r, Uint8 g, Uint8 b)
    {
        SDL_Rect at = {static_cast<Sint16>(x), static_cast<Sint16>(y), static_cast<Uint16>(w),
                       static_cast<Uint16>(h)};
        SDL_FillRect(surface_, &at, SDL_MapRGB(surface_->format, r, g, b));
    }

    // Pixels of the screen that differ from this picture; the first difference goes to the
    // failure message.
    ::testing::AssertionResult equals_screen() const
    {
        int bpp = screen->format->BytesPerPixel;
        int differing = 0, first_x = -1, first_y = -1;
        for (int y = 0; y < SCREEN_H; ++y) {
            const Uint8* a = static_cast<const Uint8*>(screen->pixels) + y * screen->pitch;
            const Uint8* b = static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch;
            if (std::memcmp(a, b, static_cast<size_t>(SCREEN_W * bpp)) == 0)
                continue;
            for (int x = 0; x < SCREEN_W; ++x) {
                if (std::memcmp(a + x * bpp, b + x * bpp, static_cast<size_t>(bpp)) != 0) {
                    if (differing++ == 0) {
                        first_x = x;
                        first_y = y;
                    }
                }
            }
        }
        if (differing == 0)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << differing << " pixels differ, first at (" << first_x << ", " << first_y << "): screen "
               << surface_pixel(screen, first_x, first_y) << ", expected " << surface_pixel(surface_, first_x, first_y);
    }

private:
    SDL_Surface* surface_;
};

inline bool operator==(const SDL_Rect& a, const SDL_Rect& b)
{
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}
inline std::ostream& operator<<(std::ostream& os, const SDL_Rect& r)
{
    return os << "(" << r.x << ", " << r.y << ", " << r.w << ", " << r.h << ")";
}

inline std::vector<SDL_Rect> recorded() { return std::vector<SDL_Rect>(rects, rects + num_rects); }

class FieldTest : public SdlFixture {
protected:
    explicit FieldTest(int bits = 16) : SdlFixture(bits) {}

    static constexpr Rgb BG = {40, 80, 120};  // tells erased areas from untouched black

    void SetUp() override
    {
        SdlFixture::SetUp();
        if (HasFatalFailure())
            return;
        // The sizes the literal positions in these tests were worked out with.
        ASSERT_EQ(sprite_w(IMG_PANEL), 32);
        ASSERT_EQ(sprite_h(IMG_PANEL), 16);
        ASSERT_EQ(sprite_h(IMG_TNT) + sprite_h(IMG_AXIS), 96);
        ASSERT_EQ(sprite_w(IMG_FUSE), 96);
        ASSERT_EQ(sprite_h(IMG_FUSE), 48);
        ASSERT_EQ(sprite_w(IMG_TNT), 64);
        ASSERT_EQ(sprite_h(IMG_TNT), 64);
        ASSERT_EQ(sprite_w(IMG_AXIS), 32);
        ASSERT_EQ(sprite_w(IMG_CANNON), 24);
        ASSERT_EQ(sprite_h(IMG_CANNON), 32);
        ASSERT_EQ(sprite_w(IMG_WHEEL1), 16);
        ASSERT_EQ(sprite_h(IMG_WHEEL1), 16);
        ASSERT_EQ(sprite_w(IMG_BULLET), 8);
        ASSERT_EQ(sprite_h(IMG_BULLET), 8);
        ASSERT_EQ(sprite_w(IMG_BADDIE1), 24);
        ASSERT_EQ(sprite_h(IMG_BADDIE1), 24);

        score = 0;
        level = 1;
        tilt = 0;
        cannon_x = 0;
        wheel_frame = 0;
        wreck_timer = 0;
        clear_particles();
        reset_baddies(true);
        random_seed(12345);
        bg_color = BG;
        SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, BG.r, BG.g, BG.b));
        num_rects = 0;
    }

    static constexpr int BASE = 368;  // the plank's top edge when level
};

// The screen of a FieldTest at 32 bits, where every colour is exact.
class FieldTest32 : public FieldTest {
protected:
    FieldTest32() : FieldTest(32) {}
};
