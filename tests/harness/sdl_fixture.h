#pragma once
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>

#include "harness/surface_pixel.h"
#include "harness/virtual_platform.h"

std::ostream& operator<<(std::ostream& os, const Rgb8& c);

// SDL under the dummy drivers with a 640 by 480 screen of the given depth, every sprite loaded
// from data/images, the hall of fame at its defaults and a virtual platform in place.
// The tests run with the project root as working directory.
class SdlFixture : public ::testing::Test {
protected:
    explicit SdlFixture(int bits = 16) : bits_(bits) {}
    void SetUp() override;
    void TearDown() override;

    Rgb8 pixel(int x, int y) const;
    // The colour as the screen shows it (a 16-bit screen rounds it).
    Rgb8 mapped(Rgb8 colour) const;
    // True when every pixel of the rectangle shows the colour (as mapped by the screen).
    bool all_pixels(int x, int y, int w, int h, Rgb8 colour) const;
    // Number of pixels in the rectangle that differ from the colour.
    int pixels_not(int x, int y, int w, int h, Rgb8 colour) const;

    std::unique_ptr<VirtualPlatform> vp;

private:
    int bits_;
};

// The same fixture on a 32-bit screen.
class SdlFixture32 : public SdlFixture {
protected:
    SdlFixture32() : SdlFixture(32) {}
};
