#pragma once

#include <cstdint>
#include <vector>

struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    bool opaque() const { return a >= 128; }
};

constexpr Rgba hex(std::uint32_t rgb, std::uint8_t alpha = 255) {
    return Rgba{static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                static_cast<std::uint8_t>(rgb), alpha};
}

constexpr Rgba kClear{};

// A straight-alpha RGBA image; writes outside the bounds are ignored.
class Canvas {
public:
    Canvas(int width, int height);

    int width() const { return w_; }
    int height() const { return h_; }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < w_ && y < h_; }

    Rgba at(int x, int y) const;
    void set(int x, int y, Rgba c);
    void blend(int x, int y, Rgba c);
    void fillRect(int x, int y, int w, int h, Rgba c);
    void blit(const Canvas& src, int x, int y);

private:
    int w_, h_;
    std::vector<Rgba> px_;
};

// Draws `colour` on every clear pixel that touches an opaque one.
void addOutline(Canvas& c, Rgba colour, bool diagonals);

// Nearest-neighbour enlargement by whole factors.
Canvas scaled(const Canvas& src, int sx, int sy);

// Moves each column down by `dy(x)`: pixel-art slope without resampling.
Canvas shearedColumns(const Canvas& src, int extraHeight, double slope);

Rgba mix(Rgba a, Rgba b, double t);
