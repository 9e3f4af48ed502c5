/*
 * Draws a fuse cord that curls up at both ends. The left half is a densely sampled path; drawCord
 * colours pixels by their nearest sample, and makeFuse mirrors the result before outlining it.
 */
#include "palette.h"
#include "sprites.h"

#include <cmath>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kCordRadius = 1.75;

// Floor run from under the crate, then one inward curl ending in a loose tip.
std::vector<Point> leftCordPath() {
    std::vector<Point> path;
    for (double x = 48; x > 9; x -= 0.25) path.push_back({x, 44.2});
    // The curl starts straight below its centre at 37 + 7.2 = 44.2, the height of the floor run,
    // so the two pieces join. Over 1.3 turns the radius shrinks to 3.2.
    const double cx = 9.0, cy = 37.0;
    for (double t = 0; t <= 1.0; t += 0.002) {
        const double a = kPi / 2 + t * 1.3 * 2 * kPi;
        const double r = 7.2 - 4.0 * t;
        path.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return path;
}

// Twisted rope, lit from above, with a frayed light tip.
void drawCord(Canvas& c, const std::vector<Point>& path) {
    // Length of cord up to each sample, which places the twist and the tip. The path needs at
    // least two distinct points, since the tangent length is a divisor below.
    std::vector<double> along(path.size(), 0.0);
    for (size_t i = 1; i < path.size(); ++i)
        along[i] = along[i - 1] + std::hypot(path[i].x - path[i - 1].x, path[i].y - path[i - 1].y);
    const double total = along.back();
    paint(c, 0, 0, c.width(), c.height(), [&](double px, double py) {
        size_t best = 0;
        double bestD = 1e9;
        for (size_t i = 0; i < path.size(); ++i) {
            const double d = std::hypot(px - path[i].x, py - path[i].y);
            if (d <= bestD) {  // later samples win, so the curl lies on top
                bestD = d;
                best = i;
            }
        }
        if (bestD > kCordRadius) return kClear;
        const size_t next = best + 1 < path.size() ? best + 1 : best;
        const size_t prev = best > 0 ? best - 1 : best;
        const double tx = path[next].x - path[prev].x, ty = path[next].y - path[prev].y;
        const double tl = std::hypot(tx, ty);
        // Signed offset across the cord, from -1 at one edge to 1 at the other. Times the unit
        // normal it gives the direction used for the light.
        const double side = ((px - path[best].x) * ty - (py - path[best].y) * tx) / tl / kCordRadius;
        const double nx = ty / tl * side, ny = -tx / tl * side;
        double light = sphereLight(nx, ny);
        // A dark strand comes round every 2.6 pixels of length; adding side slants it across the
        // cord.
        const double twist = (along[best] + side * 1.4) / 2.6;
        if (twist - std::floor(twist) < 0.3) light -= 0.3;
        if (total - along[best] < 2.0) light = 0.95;
        return pal::kRope.pick(light);
    });
}

}  // namespace

Canvas makeFuse() {
    Canvas half(96, 48);
    drawCord(half, leftCordPath());
    Canvas c(96, 48);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x) {
            c.set(x, y, half.at(x, y));
            c.set(95 - x, y, half.at(x, y));
        }
    // Outlining after the mirroring avoids a dark seam where the halves meet.
    addOutline(c, pal::kOutline, true);
    return c;
}
