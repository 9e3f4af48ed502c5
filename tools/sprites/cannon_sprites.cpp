#include "palette.h"
#include "pixel_grid.h"
#include "sprites.h"

#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

// Half width of the brass barrel at each row; 0 where there is none.
double barrelHalfWidth(int y) {
    static const double rows[] = {0, 4.6, 5.6, 5.6, 5.6, 4.1, 3.9, 4.0, 4.1, 4.2, 5.3, 4.4, 4.5, 4.6,
                                  4.7, 4.8, 6.0, 6.0, 6.0, 6.0, 6.0, 6.0, 5.5, 4.6, 3.0};
    return y >= 0 && y < 25 ? rows[y] : 0.0;
}

void drawBarrel(Canvas& c) {
    paint(c, 0, 0, 24, 25, [](double px, double py) {
        const int y = static_cast<int>(py);
        const double hw = barrelHalfWidth(y);
        if (hw == 0) return kClear;
        const double nx = (px - 12.0) / hw;
        if (std::fabs(nx) > 1) return kClear;
        double light = cylinderLight(nx);
        if (y == 10 || y == 16) light += 0.12;  // ridges catch light
        if (y == 4 || y == 9) light -= 0.22;   // undersides in shade
        if (y >= 22) light -= 0.3;
        return pal::kBrass.pick(light);
    });
    // Muzzle face seen slightly from above, with the dark bore.
    paint(c, 0, 0, 24, 4, [](double px, double py) {
        const double fx = (px - 12.0) / 5.0, fy = (py - 2.5) / 1.7;
        if (fx * fx + fy * fy > 1) return kClear;
        const double bx = (px - 12.0) / 3.3, by = (py - 2.5) / 0.8;
        if (bx * bx + by * by <= 1) return pal::kOutline;
        return py < 2 ? pal::kBrass[4] : pal::kBrass[3];
    });
}

// Steel cradle under the barrel; its axle bar lines up with the wheel hubs,
// which the game draws beside the bottom half of this sprite.
void drawCarriage(Canvas& c) {
    paint(c, 0, 17, 24, 31, [](double px, double py) {
        const double hw = 7.5 + (py - 17) * 0.3;
        const double d = px - 12.0;
        if (std::fabs(d) > hw) return kClear;
        if (py < 18 && std::fabs(d) > hw - 1.5) return kClear;
        const int y = static_cast<int>(py);
        if (y == 17) return pal::kSteel[3];
        if (y == 30) return pal::kSteel[0];
        if (d < -hw + 1.2) return pal::kSteel[3];
        if (d > hw - 1.2) return pal::kSteel[0];
        return y < 22 ? pal::kSteel[2] : pal::kSteel[1];
    });
    // Axle bar reaching both edges, centred on row 24 like the wheels.
    paint(c, 1, 22, 23, 27, [](double, double py) {
        if (py < 23) return pal::kSteel[4];
        if (py > 26) return pal::kSteel[0];
        return py < 25 ? pal::kSteel[3] : pal::kSteel[2];
    });
    for (int x : {4, 18}) {  // axle bolts
        c.set(x, 23, pal::kSteel[4]);
        c.set(x + 1, 23, pal::kSteel[3]);
        c.set(x, 24, pal::kSteel[3]);
        c.set(x + 1, 24, pal::kSteel[0]);
    }
}

// Strap clamping the barrel into the cradle.
void drawStrap(Canvas& c) {
    for (int x = 5; x < 19; ++x) {
        c.set(x, 17, x == 5 ? pal::kSteel[3] : pal::kSteel[4]);
        c.set(x, 18, pal::kSteel[2]);
        c.set(x, 19, pal::kSteel[0]);
    }
    for (int x : {7, 16}) c.set(x, 18, pal::kSteel[4]);
}

}  // namespace

Canvas makeCannon() {
    Canvas c(24, 32);
    drawCarriage(c);
    drawBarrel(c);
    drawStrap(c);
    addOutline(c, pal::kOutline, true);
    return c;
}

Canvas makeBullet() {
    Canvas c(8, 8);
    drawGrid(c, 0, 0,
             {"..oooo..",
              ".oWhhmo.",
              "oWhhmmdo",
              "ohhmmmdo",
              "ohmmmddo",
              "ommmddDo",
              ".oddDDo.",
              "..oooo.."},
             {{'o', pal::kOutline},
              {'W', pal::kIron[5]},
              {'h', pal::kIron[4]},
              {'m', pal::kIron[3]},
              {'d', pal::kIron[2]},
              {'D', pal::kIron[1]}});
    return c;
}

Canvas makeWheel(int frame) {
    Canvas c(16, 16);
    const double turn = frame * (kPi / 3.0) / 3.0;  // a third of the 60 degree spoke spacing
    paint(c, 0, 0, 16, 16, [turn](double px, double py) {
        const double dx = px - 8.0, dy = py - 8.0;
        const double r = std::sqrt(dx * dx + dy * dy);
        const double lit = r > 0 ? -(dx * 0.6 + dy * 0.8) / r : 0.0;  // +1 toward the upper left
        if (r > 7.9) return kClear;
        if (r > 7.0) return pal::kOutline;
        if (r > 6.0) return pal::kSteel.pick(0.45 + 0.35 * lit);
        if (r > 4.9) return pal::kWood.pick(0.5 + 0.3 * lit);
        if (r < 1.9) return r < 0.9 ? pal::kSteel[4] : pal::kSteel[2];
        for (int k = 0; k < 3; ++k) {
            const double a = turn + k * kPi / 3.0;
            if (std::fabs(-dx * std::sin(a) + dy * std::cos(a)) < 0.62) return pal::kWood[3];
        }
        return kClear;
    });
    return c;
}
