/*
 * Keeps an image as one row-major pixel array with the drawing operations the sprites share. Reads
 * outside the image come back clear and writes there are dropped, so the loops here do no clipping
 * of their own. fillRect replaces pixels through set, while blit goes through blend, so clear
 * source pixels leave the target as it was.
 */
#include "canvas.h"

#include <cmath>

Canvas::Canvas(int width, int height) : w_(width), h_(height), px_(static_cast<size_t>(width * height)) {}

Rgba Canvas::at(int x, int y) const { return inside(x, y) ? px_[static_cast<size_t>(y * w_ + x)] : kClear; }

void Canvas::set(int x, int y, Rgba c) {
    if (inside(x, y)) px_[static_cast<size_t>(y * w_ + x)] = c;
}

void Canvas::blend(int x, int y, Rgba c) {
    if (!inside(x, y) || c.a == 0) return;
    if (c.a == 255) {
        set(x, y, c);
        return;
    }
    const Rgba d = at(x, y);
    const double sa = c.a / 255.0, da = d.a / 255.0;
    // Dividing by oa turns the weighted sum back into straight alpha; oa is above zero because c.a
    // == 0 has already returned. White at alpha 128 over opaque black gives oa = 1 and channels of
    // 128.
    const double oa = sa + da * (1 - sa);
    auto ch = [&](std::uint8_t s, std::uint8_t t) {
        return static_cast<std::uint8_t>(std::lround((s * sa + t * da * (1 - sa)) / oa));
    };
    set(x, y, Rgba{ch(c.r, d.r), ch(c.g, d.g), ch(c.b, d.b), static_cast<std::uint8_t>(std::lround(oa * 255))});
}

void Canvas::fillRect(int x, int y, int w, int h, Rgba c) {
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) set(i, j, c);
}

void Canvas::blit(const Canvas& src, int x, int y) {
    for (int j = 0; j < src.height(); ++j)
        for (int i = 0; i < src.width(); ++i) blend(x + i, y + j, src.at(i, j));
}

void addOutline(Canvas& c, Rgba colour, bool diagonals) {
    // Neighbours are read from a copy, otherwise fresh outline pixels would seed more outline as
    // the scan moves on.
    const Canvas before = c;
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x) {
            if (before.at(x, y).a != 0) continue;
            bool touch = false;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const bool diagonal = dx != 0 && dy != 0;
                    if ((dx != 0 || dy != 0) && (diagonals || !diagonal))
                        touch = touch || before.at(x + dx, y + dy).opaque();
                }
            if (touch) c.set(x, y, colour);
        }
}

Canvas scaled(const Canvas& src, int sx, int sy) {
    Canvas out(src.width() * sx, src.height() * sy);
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x) out.set(x, y, src.at(x / sx, y / sy));
    return out;
}

Canvas shearedColumns(const Canvas& src, int extraHeight, double slope) {
    Canvas out(src.width(), src.height() + extraHeight);
    // A negative slope needs a starting offset to keep dy from going below zero: width 5 and slope
    // -0.5 give base 2, so the first column drops by 2 and the last by 0.
    const double base = slope < 0 ? -slope * (src.width() - 1) : 0.0;
    for (int x = 0; x < src.width(); ++x) {
        const int dy = static_cast<int>(std::lround(base + slope * x));
        for (int y = 0; y < src.height(); ++y) out.set(x, y + dy, src.at(x, y));
    }
    return out;
}

Rgba mix(Rgba a, Rgba b, double t) {
    auto ch = [t](std::uint8_t p, std::uint8_t q) {
        return static_cast<std::uint8_t>(std::lround(p + (q - p) * t));
    };
    return Rgba{ch(a.r, b.r), ch(a.g, b.g), ch(a.b, b.b), ch(a.a, b.a)};
}
