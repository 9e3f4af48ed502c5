#pragma once
#include <ostream>
#include <string>
#include <vector>

struct Rgb {
    int r = 0, g = 0, b = 0;
};
std::ostream& operator<<(std::ostream& os, const Rgb& c);

// A display may round colours (a 16-bit screen keeps 5 or 6 bits a channel): a few units of
// error per channel still count as the same colour.
constexpr int COLOUR_TOLERANCE = 8;
bool near(Rgb a, Rgb b, int tolerance = COLOUR_TOLERANCE);

// An opaque RGB picture: a screenshot, or what the test expects a part of the screen to show.
class Picture {
public:
    Picture() = default;
    Picture(int w, int h, Rgb fill = {});
    int width() const { return w_; }
    int height() const { return h_; }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < w_ && y < h_; }
    Rgb at(int x, int y) const { return px_[static_cast<size_t>(y * w_ + x)]; }
    void set(int x, int y, Rgb c) { px_[static_cast<size_t>(y * w_ + x)] = c; }
    // Pixels of the rectangle (clipped to the picture) that are not near `c`.
    int count_not(int x, int y, int w, int h, Rgb c) const;
    // Writes the picture as an RGB PNG; false on failure.
    bool save_png(const std::string& path) const;
    // Reads a screenshot of a width x height picture shown at any larger size, within the
    // screenshot's rectangle at (x, y) of size w x h (the whole file when w is 0): each of our
    // pixels is the one shown at its middle. False when the file cannot be read or the
    // rectangle is smaller than the picture or not inside the file.
    bool load_png(const std::string& path, int width, int height, double x = 0, double y = 0, double w = 0,
                  double h = 0);

private:
    int w_ = 0, h_ = 0;
    std::vector<Rgb> px_;
};

// A sprite file from data/images, with its alpha channel.
class Sprite {
public:
    explicit Sprite(const std::string& file);
    int width() const { return w_; }
    int height() const { return h_; }
    // Alpha-blends the sprite (or its part sx, sy, w, h) onto the picture at (x, y).
    void draw(Picture& onto, int x, int y) const;
    void draw_part(Picture& onto, int x, int y, int sx, int sy, int w, int h) const;

private:
    struct Rgba {
        int r, g, b, a;
    };
    int w_ = 0, h_ = 0;
    std::vector<Rgba> px_;
};

// The share (0..1) of the pixels of the rectangle at (x, y) of size `expected` in `shot` that
// are near the pixel of `expected` at the same place; parts outside `shot` count as different.
double match(const Picture& shot, int x, int y, const Picture& expected);
// A sprite over a plain background, as expected on the screen.
Picture over(const Sprite& sprite, Rgb background);

// The width x height picture shown at a larger size in the rectangle (x, y, w, h) of `shot`: each
// of its pixels is the one shown at its middle. The rectangle must lie inside `shot`.
Picture shrink(const Picture& shot, double x, double y, double w, double h, int width = 640, int height = 480);
// Every n x n block of the rectangle at (x, y), w x h, of `shot` is of one colour.
bool in_blocks(const Picture& shot, int x, int y, int w, int h, int n);
