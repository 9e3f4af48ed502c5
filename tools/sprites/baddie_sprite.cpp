/*
 * Draws the round iron weight marked 10 at any requested size. The body and handle functions give
 * the colour at a point of the 24 unit square, and makeWeight samples them for each pixel, adds
 * the marking and outlines the finished shape last.
 */
#include "palette.h"
#include "pixel_grid.h"
#include "sprites.h"

#include <algorithm>
#include <cmath>

namespace {

// Shapes are laid out on a 24 unit square and scaled to the requested size.
constexpr double kUnits = 24.0;
// The belly would reach down to 22.8 but is cut flat at 21.8.
constexpr double kBodyX = 12.0, kBodyY = 15.2, kBodyR = 7.6, kBaseY = 21.8;
constexpr double kLoopY = 8.0;

// The ring is cut at 12.5, where it reaches 4.8 units from the middle and the belly 7.1, so the
// cut stays hidden.
Rgba handle(double u, double v) {
    if (v > 12.5) return kClear;
    const double du = u - kBodyX, dv = v - kLoopY;
    const double outer = std::hypot(du / 6.6, dv / 6.6);
    const double inner = std::hypot(du / 3.9, dv / 3.9);
    if (outer > 1 || inner < 1) return kClear;
    // Across the tube: -1 at the inner edge, +1 at the outer edge.
    const double across = std::clamp((outer - 0.59) / 0.41 * 2 - 1, -1.0, 1.0);
    const double len = std::hypot(du, dv);
    // The normal points outward at the outer edge, inward at the inner edge and at the viewer in
    // between, which makes the ring look like a round tube.
    const double nx = len > 0 ? du / len * across : 0, ny = len > 0 ? dv / len * across : 0;
    return pal::kIron.pick(0.85 * sphereLight(nx * 0.9, ny * 0.9));
}

Rgba body(double u, double v) {
    const double nx = (u - kBodyX) / kBodyR, ny = (v - kBodyY) / kBodyR;
    if (v > kBaseY) return kClear;
    if (nx * nx + ny * ny <= 1) {
        double light = 0.9 * sphereLight(nx, ny);
        if (v > kBaseY - 1.2) light *= 0.6;  // the flat foot sits in shadow
        return pal::kIron.pick(light);
    }
    // Flat foot a little narrower than the belly.
    if (v > kBaseY - 2.2 && std::fabs(u - kBodyX) < 5.2) return pal::kIron[1];
    return kClear;
}

void drawMarking(Canvas& c, int size) {
    // Whole-number scaling keeps the digits sharp: sizes up to 47 use 1, and 48 uses 2.
    const int s = std::max(1, size / 24);
    Canvas mark(6, 5);
    drawGrid(mark, 0, 0,
             {".W.WWW",
              "WW.W.W",
              ".W.W.W",
              ".W.W.W",
              ".W.WWW"},
             {{'W', pal::kIron[5]}});
    const Canvas big = scaled(mark, s, s);
    const int x = static_cast<int>(std::lround(kBodyX * size / kUnits)) - 3 * s;
    const int y = static_cast<int>(std::lround(14.0 * size / kUnits)) - 2 * s;
    c.blit(big, x, y);
}

}  // namespace

Canvas makeWeight(int size) {
    Canvas c(size, size);
    const double k = kUnits / size;
    paint(c, 0, 0, size, size, [k](double px, double py) {
        const Rgba b = body(px * k, py * k);
        // The belly wins wherever both shapes cover a point, so the handle appears behind it.
        return b.a ? b : handle(px * k, py * k);
    });
    drawMarking(c, size);
    addOutline(c, pal::kOutline, true);
    return c;
}

Canvas makeBaddie() { return makeWeight(24); }
