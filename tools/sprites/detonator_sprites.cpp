/*
 * Draws the detonator box and its separate plunger as two sprites. Parts are painted from back to
 * front, with callbacks that turn a position into a colour from the palette ramps. The outline
 * comes last in both, so it follows the joined silhouette and not the single parts.
 */
#include "palette.h"
#include "sprites.h"

#include <cmath>

namespace {

void rivet(Canvas& c, int x, int y) {
    c.set(x, y, pal::kOlive[4]);
    c.set(x + 1, y, pal::kOlive[3]);
    c.set(x, y + 1, pal::kOlive[3]);
    c.set(x + 1, y + 1, pal::kOlive[0]);
}

void drawBox(Canvas& c) {
    // The tests run from the lid to the skirt and then the body, and their order matters. The body
    // is one pixel narrower on both sides, so lid and skirt stick out. The lines at 19 and 28
    // frame the band between them.
    paint(c, 2, 8, 46, 39, [](double px, double py) {
        const int x = static_cast<int>(px), y = static_cast<int>(py);
        if (y <= 11) {  // lid
            if (y == 8) return pal::kOlive[4];
            if (y == 11) return pal::kOlive[1];
            return x == 2 ? pal::kOlive[4] : x == 45 ? pal::kOlive[1] : pal::kOlive[3];
        }
        if (y >= 36) {  // skirt
            if (y == 36) return pal::kOlive[3];
            return y == 38 ? pal::kOlive[0] : pal::kOlive[1];
        }
        if (x < 3 || x > 44) return kClear;
        if (y == 19 || y == 28) return pal::kOutline;
        if (y > 19 && y < 28) {  // hazard band
            // x + y is constant along a diagonal, so dividing by 3 gives slanted stripes three
            // pixels wide: sums 24 to 26 are yellow, 27 to 29 black.
            const bool yellow = ((x + y) / 3) % 2 == 0;
            return yellow ? (y == 20 ? pal::kYellow[3] : pal::kYellow[2]) : pal::kBlack;
        }
        if (x == 3) return pal::kOlive[3];
        if (x == 44) return pal::kOlive[1];
        if (y == 12) return pal::kOlive[1];
        return pal::kOlive[2];
    });
    for (int x : {6, 40})
        for (int y : {14, 31}) rivet(c, x, y);
}

// Binding post: brass screw with a coloured cap.
void drawTerminal(Canvas& c, int left, const Ramp& cap) {
    paint(c, left, 2, left + 6, 8, [&](double px, double py) {
        // Runs from -1 at the left edge of the post to 1 at the right.
        const double nx = (px - (left + 3.0)) / 3.0;
        if (py < 5) return cap.pick(cylinderLight(nx) + (py < 3 ? 0.2 : 0.0));
        if (std::fabs(nx) > 0.7) return kClear;
        // The screw is narrower than its cap, so nx is stretched back to -1..1 to get the full
        // range of light across it.
        return pal::kBrass.pick(cylinderLight(nx / 0.7));
    });
}

// Sleeve from the very top row down into the lid: the resting plunger's shaft ends on it.
void drawCollar(Canvas& c) {
    paint(c, 18, 1, 30, 9, [](double px, double py) {
        const double nx = (px - 24.0) / 6.0;
        if (py < 2 && std::fabs(nx) > 0.85) return kClear;
        if (py > 2 && py < 4) return pal::kSteel.pick(cylinderLight(nx) - 0.3);  // ring groove
        return pal::kSteel.pick(cylinderLight(nx) + (py < 2 ? 0.25 : 0.0));
    });
}

}  // namespace

Canvas makeDetonator() {
    Canvas c(48, 40);
    drawBox(c);
    drawTerminal(c, 6, pal::kRed);
    drawTerminal(c, 36, pal::kIron);
    // The collar reaches into row 8, the top of the lid, so it is drawn after the box.
    drawCollar(c);
    addOutline(c, pal::kOutline, true);
    return c;
}

Canvas makePlunger() {
    Canvas c(24, 52);
    // Shaft first so the handle hub covers its top.
    paint(c, 10, 6, 14, 52, [](double px, double) {
        return pal::kSteel.pick(cylinderLight((px - 12.0) / 2.0));
    });
    // T bar: a capsule with rubber grips on both ends.
    paint(c, 0, 0, 24, 9, [](double px, double py) {
        const double r = 3.6, cy = 4.5;
        // Zero between the two end centres, so the middle is shaded like a straight bar and the
        // ends are round. With r = 3.6 the bar spans x = 1 to 23, which leaves a column on both
        // sides for the outline.
        const double ex = px < 4.6 ? px - 4.6 : px > 19.4 ? px - 19.4 : 0.0;
        const double nx = ex / r, ny = (py - cy) / r;
        if (nx * nx + ny * ny > 1) return kClear;
        const bool grip = px < 8 || px > 16;
        const double light = sphereLight(nx * 0.8, ny);
        return grip ? pal::kRed.pick(light) : pal::kSteel.pick(light);
    });
    // Hub joining bar and shaft.
    paint(c, 8, 7, 16, 11, [](double px, double) {
        return pal::kSteel.pick(cylinderLight((px - 12.0) / 4.0));
    });
    addOutline(c, pal::kOutline, true);
    return c;
}
