/*
 * Pixel shading and geometry helpers. paint samples a shape callback at pixel centres, and a
 * callback can combine the hit tests here with a light value that Ramp::pick turns into a colour.
 * Nothing is kept between calls.
 */
#include "shapes.h"

#include <algorithm>
#include <cmath>

Rgba Ramp::pick(double light) const {
    // Capping below 1 keeps the index in range: with 5 shades, light 1.0 gives 4.995, so index 4.
    // The ramp must not be empty.
    const double t = std::clamp(light, 0.0, 0.999);
    return shades[static_cast<size_t>(t * static_cast<double>(shades.size()))];
}

void paint(Canvas& c, int x0, int y0, int x1, int y1, const std::function<Rgba(double, double)>& shade) {
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const Rgba col = shade(x + 0.5, y + 0.5);
            if (col.a != 0) c.set(x, y, col);
        }
}

double sphereLight(double nx, double ny) {
    const double nz = std::sqrt(std::max(0.0, 1.0 - nx * nx - ny * ny));
    const double lx = -0.45, ly = -0.55, lz = 0.70;
    const double len = std::sqrt(lx * lx + ly * ly + lz * lz);
    const double d = (nx * lx + ny * ly + nz * lz) / len;
    return std::clamp(0.08 + 0.92 * d, 0.0, 1.0);
}

double cylinderLight(double nx) { return sphereLight(std::clamp(nx, -1.0, 1.0), 0.0); }

bool inPolygon(const std::vector<Point>& poly, double x, double y) {
    bool in = false;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const Point a = poly[i], b = poly[j];
        // Horizontal edges fail the first test, so the division never sees a zero height.
        if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) in = !in;
    }
    return in;
}

double segmentDistance(double px, double py, Point a, Point b) {
    const double vx = b.x - a.x, vy = b.y - a.y;
    const double len2 = vx * vx + vy * vy;
    // A zero-length segment falls back to the distance from a.
    const double t = len2 > 0 ? std::clamp(((px - a.x) * vx + (py - a.y) * vy) / len2, 0.0, 1.0) : 0.0;
    const double dx = px - (a.x + t * vx), dy = py - (a.y + t * vy);
    return std::sqrt(dx * dx + dy * dy);
}
