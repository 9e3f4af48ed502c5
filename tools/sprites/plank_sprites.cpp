/*
 * Draws the plank, the tileable panel made from it and the steel pivot stand. makePlank colours
 * row by row and then overwrites the two ends; makePanel adds nails to a 32 pixel plank. makeAxis
 * stacks triangle, pin and base plate and outlines them together.
 */
#include "palette.h"
#include "sprites.h"

#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

// Wavy grain that repeats every 32 pixels so tiles join seamlessly.
bool grainAt(int x, int y) {
    // Both sines complete whole periods over 32 pixels, which is what makes the pattern repeat.
    // The wave bends lines that lie 3.2 rows apart.
    const double wave = 1.3 * std::sin(2 * kPi * x / 32.0 + y * 1.7) + 0.6 * std::sin(4 * kPi * x / 32.0 + y);
    const double v = (y * 1.0 + wave) / 3.2;
    return v - std::floor(v) < 0.22;
}

}  // namespace

Canvas makePlank(int length, int thickness) {
    Canvas c(length, thickness);
    const int bottom = thickness - 1;
    for (int y = 0; y < thickness; ++y)
        for (int x = 0; x < length; ++x) {
            Rgba col = pal::kWood[3];
            // The first match wins, so border rows take precedence over grain. With thickness 16,
            // rows 0 and 15 are outline, 1 is light, and 13 and 14 are shaded; planks of 8 rows or
            // fewer skip the extra shade row.
            if (y == 0 || y == bottom) col = pal::kOutline;
            else if (y == 1) col = pal::kWood[4];
            else if (y == bottom - 1) col = pal::kWood[0];
            else if (y == bottom - 2 && thickness > 8) col = pal::kWood[1];
            else if (grainAt(x, y)) col = pal::kWood[2];
            c.set(x, y, col);
        }
    // Board ends: one dark joint line between tiles, bevelled edge on the left.
    for (int y = 1; y < bottom; ++y) {
        c.set(0, y, pal::kWood[0]);
        c.set(length - 1, y, pal::kWood[2]);
        // Stops one row early to keep the dark row above the bottom outline.
        if (y < bottom - 1) c.set(1, y, y == 1 ? pal::kWood[4] : pal::kWood[3]);
        if (y < bottom - 1) c.set(length - 2, y, pal::kWood[2]);
    }
    return c;
}

Canvas makePanel() {
    Canvas c = makePlank(32, 16);
    // Nail heads near each joint.
    for (int x : {4, 27})
        for (int y : {4, 10}) {
            c.set(x, y, pal::kSteel[4]);
            c.set(x + 1, y, pal::kSteel[2]);
            c.set(x, y + 1, pal::kSteel[2]);
            c.set(x + 1, y + 1, pal::kSteel[0]);
        }
    return c;
}

Canvas makeAxis() {
    Canvas c(32, 32);
    // Triangular fulcrum, lit from the left.
    paint(c, 0, 0, 32, 27, [](double px, double py) {
        // Half width grows from 2.5 at the apex in row 2 to 15.5 at row 27, so the triangle nearly
        // fills the 32 pixels.
        const double hw = 2.5 + (py - 2.0) * 0.52;
        const double d = px - 16.0;
        if (py < 2 || std::fabs(d) > hw) return kClear;
        if (d < -hw + 1.5) return pal::kSteel[4];
        if (d > hw - 1.5) return pal::kSteel[0];
        return pal::kSteel.pick(0.72 - (py - 2) * 0.012 - d * 0.012);
    });
    // Pivot pin near the apex.
    paint(c, 10, 2, 22, 14, [](double px, double py) {
        const double nx = (px - 16.0) / 3.6, ny = (py - 8.0) / 3.6;
        const double r2 = nx * nx + ny * ny;
        if (r2 > 1.3) return kClear;
        // The pin draws its own ring, because addOutline fills clear pixels and would add nothing
        // inside the steel.
        if (r2 > 1) return pal::kOutline;
        if (r2 < 0.12) return pal::kSteel[0];
        return pal::kBrass.pick(sphereLight(nx, ny));
    });
    // Base plate with rivets.
    paint(c, 1, 26, 31, 31, [](double, double py) {
        if (py < 27) return pal::kSteel[4];
        if (py > 29) return pal::kSteel[0];
        return py < 28 ? pal::kSteel[3] : pal::kSteel[2];
    });
    for (int x : {3, 27}) {
        c.set(x, 27, pal::kSteel[4]);
        c.set(x + 1, 27, pal::kSteel[3]);
        c.set(x, 28, pal::kSteel[1]);
        c.set(x + 1, 28, pal::kSteel[0]);
    }
    addOutline(c, pal::kOutline, true);
    return c;
}
