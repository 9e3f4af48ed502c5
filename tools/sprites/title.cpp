/*
 * Composes the title picture on one canvas, logo first and then the scene, so later drawing lands
 * on top. Word positions follow from the rendered word sizes, while the scene is stacked upwards
 * from a floor line: crate, axis, plank, then the cannon resting on the plank's slope. The burst
 * and the tilted plank are prepared on canvases of their own before being blitted.
 */
#include "title.h"

#include "logo.h"
#include "palette.h"
#include "sprites.h"

#include <cmath>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kWidth = 640, kHeight = 208;

LogoStyle wobbleStyle() {
    return {hex(0x9af4ff), hex(0x2c78e8), hex(0xeaffff), hex(0x1c4aa8), hex(0x1a3c8c), hex(0x0e2358), 6, 9, 5};
}

LogoStyle boomStyle() {
    return {hex(0xfff27a), hex(0xff5a1e), hex(0xfffbd8), hex(0xc02a10), hex(0x8a1a10), hex(0x4c0c14), 8, 10, 6};
}

// Jagged three-ring star behind BOOM, rays of uneven length.
void drawBurst(Canvas& c, double cx, double cy, double rx, double ry) {
    const int rays = 18;
    auto ring = [&](double scale) {
        std::vector<Point> star;
        for (int i = 0; i < 2 * rays; ++i) {
            const double a = kPi * i / rays + 0.1;
            // Points sit 10 degrees apart. Odd ones are notches at 0.7 of the radius, even ones
            // are tips between 0.88 and 1.12.
            const double k = i % 2 ? 0.7 : 1.0 + 0.12 * std::sin(i * 2.3);
            star.push_back({cx + rx * k * scale * std::cos(a), cy + ry * k * scale * std::sin(a)});
        }
        return star;
    };
    const auto outer = ring(1.0), middle = ring(0.84), inner = ring(0.66);
    // A separate layer lets the outline follow the star alone, not what is already on c.
    Canvas layer(c.width(), c.height());
    paint(layer, 0, 0, c.width(), c.height(), [&](double px, double py) {
        // The rings are nested, so the smallest must be tested first or the outer colour would
        // hide it.
        if (inPolygon(inner, px, py)) return pal::kFire[3];
        if (inPolygon(middle, px, py)) return pal::kFire[2];
        if (inPolygon(outer, px, py)) return pal::kFire[1];
        return kClear;
    });
    addOutline(layer, pal::kOutline, true);
    c.blit(layer, 0, 0);
}

// A flat grey copy of the opaque pixels, as a drop shadow on the white screen.
Canvas shadowOf(const Canvas& src) {
    Canvas s(src.width(), src.height());
    for (int y = 0; y < src.height(); ++y)
        for (int x = 0; x < src.width(); ++x)
            if (src.at(x, y).opaque()) s.set(x, y, hex(0xd6d8e4));
    return s;
}

void drawLogo(Canvas& c) {
    const Canvas wobble = logoWord("WOBBLE", wobbleStyle(), {2, 6, 0, 5, 1, 4});
    const Canvas boom = logoWord("BOOM", boomStyle(), {});
    const int wx = 8, wy = 6;
    const int bx = 34, by = wy + wobble.height() + 12;
    drawBurst(c, bx + boom.width() / 2.0, by + boom.height() / 2.0, boom.width() / 2.0 + 30, boom.height() / 2.0 + 22);
    // Both shadows go down before either word, so no shadow can cover a letter.
    c.blit(shadowOf(wobble), wx + 4, wy + 4);
    c.blit(shadowOf(boom), bx + 4, by + 4);
    c.blit(wobble, wx, wy);
    c.blit(boom, bx, by);
}

// The playfield in small: crate, fulcrum, tilted plank, cannon and a falling weight.
void drawScene(Canvas& c) {
    const int cx = 532;  // centre of the scene
    const int floor = kHeight - 2;
    const Canvas tnt = makeTnt();
    const Canvas axis = makeAxis();
    const int crateTop = floor - tnt.height();
    const int apex = crateTop - axis.height() + 1;

    Canvas plank(6 * 32, 16);
    const Canvas tile = makePanel();
    for (int i = 0; i < 6; ++i) plank.blit(tile, i * 32, 0);
    const double slope = -0.09;  // left end down, under the cannon
    const Canvas tilted = shearedColumns(plank, 18, slope);
    const int left = cx - plank.width() / 2;
    // Downward shift of plank column x: 17 at the left end, 9 in the middle, 0 at the right. The
    // 18 passed to the shear above leaves room for the largest shift, so a steeper slope or longer
    // plank needs more.
    auto drop = [&](int x) { return static_cast<int>(std::lround(-slope * (plank.width() - 1) + slope * x)); };
    // Taking off the middle shift and the plank's 16 pixel thickness puts its underside on the
    // apex at the centre.
    const int plankY = apex - 16 - drop(plank.width() / 2);
    auto surface = [&](int sx) { return plankY + drop(sx - left); };

    const Canvas detonator = makeDetonator();
    const Canvas plunger = makePlunger();
    for (int dx : {left - 4, left + plank.width() + 4 - detonator.width()}) {
        // The plunger goes first so that the detonator covers its lower part.
        c.blit(plunger, dx + 12, floor - detonator.height() - 16);
        c.blit(detonator, dx, floor - detonator.height() + 1);
    }
    c.blit(makeFuse(), cx - 48, floor - 48);
    c.blit(tnt, cx - 32, crateTop);
    c.blit(axis, cx - 16, apex);
    c.blit(tilted, left, plankY);

    const int gun = cx - 60;
    const Canvas cannon = makeCannon();
    c.blit(cannon, gun - 12, surface(gun) - 31);
    // Each wheel reads the surface under its own centre, so the left one sits 2 pixels lower,
    // matching the tilt.
    c.blit(makeWheel(0), gun - 20, surface(gun - 12) - 15);
    c.blit(makeWheel(1), gun + 4, surface(gun + 12) - 15);
    c.blit(makeBullet(), gun - 4, surface(gun) - 62);
    c.blit(makeBullet(), gun - 4, surface(gun) - 92);

    const int weight = cx + 44;
    c.blit(makeWeight(32), weight - 16, 20);
    // The streaks start at different heights but all end at y 16, just above the weight at 20.
    for (int dx : {-8, 0, 8}) c.fillRect(weight + dx - 1, 4 + std::abs(dx) / 2, 2, 12 - std::abs(dx) / 2, hex(0xb8bccc));
}

}  // namespace

Canvas makeTitle() {
    Canvas c(kWidth, kHeight);
    drawLogo(c);
    drawScene(c);
    return c;
}
