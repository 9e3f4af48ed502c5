/*
 * Compares, saves, loads and scales down pictures, and blends sprite files onto them to make the
 * look a screen area should have. read_rgba turns an image file into plain RGBA bytes, the common
 * input of Picture::load_png and the Sprite constructor. Expected pictures made by over or
 * Sprite::draw then go to match together with a screenshot. Picture::at and set check no bounds,
 * so loops here either test inside first or rely on the caller's rectangle.
 */
#include "picture.h"

#include <SDL_image.h>

#include <cstdlib>
#include <stdexcept>

#include "canvas.h"
#include "png_writer.h"

std::ostream& operator<<(std::ostream& os, const Rgb& c)
{
    return os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

bool near(Rgb a, Rgb b, int tolerance)
{
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

Picture::Picture(int w, int h, Rgb fill) : w_(w), h_(h), px_(static_cast<size_t>(w * h), fill) {}

int Picture::count_not(int x, int y, int w, int h, Rgb c) const
{
    int n = 0;
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i)
            if (inside(i, j) && !near(at(i, j), c))
                ++n;
    return n;
}

bool Picture::save_png(const std::string& path) const
{
    Canvas canvas(w_, h_);
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
            Rgb c = at(x, y);
            canvas.set(x, y, {static_cast<std::uint8_t>(c.r), static_cast<std::uint8_t>(c.g),
                              static_cast<std::uint8_t>(c.b), 255});
        }
    return writePng(path, canvas);
}

namespace {

// Every pixel of a picture file as RGBA, in rows; false when the file cannot be read.
bool read_rgba(const std::string& path, int& w, int& h, std::vector<Uint8>& rgba)
{
    SDL_Surface* s = IMG_Load(path.c_str());
    if (!s)
        return false;
    w = s->w;
    h = s->h;
    rgba.resize(static_cast<size_t>(w * h) * 4);
    SDL_LockSurface(s);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Rows are stepped by pitch, which counts bytes and may include padding beyond w *
            // BytesPerPixel.
            const Uint8* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
            Uint32 v = 0;
            switch (s->format->BytesPerPixel) {
            case 1: v = *p; break;
            case 2: v = *reinterpret_cast<const Uint16*>(p); break;
            // Three-byte pixels have no integer type to read them through, so the value is put
            // together with the lowest byte first.
            case 3: v = static_cast<Uint32>(p[0] | p[1] << 8 | p[2] << 16); break;
            default: v = *reinterpret_cast<const Uint32*>(p); break;
            }
            Uint8* out = &rgba[static_cast<size_t>(y * w + x) * 4];
            // SDL_GetRGBA looks up palette colours for one-byte pixels and gives alpha 255 when
            // the format has no alpha channel.
            SDL_GetRGBA(v, s->format, &out[0], &out[1], &out[2], &out[3]);
        }
    }
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
    return true;
}

}  // namespace

bool Picture::load_png(const std::string& path, int width, int height, double x, double y, double w, double h)
{
    int file_w = 0, file_h = 0;
    std::vector<Uint8> rgba;
    if (!read_rgba(path, file_w, file_h, rgba))
        return false;
    // A zero w replaces h as well, whatever was passed; x and y then have to be 0 or the bounds
    // check below fails.
    if (w == 0) {
        w = file_w;
        h = file_h;
    }
    if (w < width || h < height || x < 0 || y < 0 || x + w > file_w || y + h > file_h)
        return false;
    // The result is built in a separate picture and assigned at the end, so a failed load leaves
    // this picture as it was.
    Picture file(file_w, file_h);
    for (int j = 0; j < file_h; ++j)
        for (int i = 0; i < file_w; ++i) {
            const Uint8* p = &rgba[static_cast<size_t>(j * file_w + i) * 4];
            file.set(i, j, {p[0], p[1], p[2]});
        }
    *this = shrink(file, x, y, w, h, width, height);
    return true;
}

Picture shrink(const Picture& shot, double x, double y, double w, double h, int width, int height)
{
    Picture p(width, height);
    for (int j = 0; j < height; ++j) {
        // The half picks the middle of the enlarged pixel: with y = 0, h = 960 and height = 480,
        // row 0 reads source row 1 and row 479 reads row 959.
        int sy = static_cast<int>(y + (j + 0.5) * h / height);
        for (int i = 0; i < width; ++i)
            p.set(i, j, shot.at(static_cast<int>(x + (i + 0.5) * w / width), sy));
    }
    return p;
}

bool in_blocks(const Picture& shot, int x, int y, int w, int h, int n)
{
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            // The colour b is the top-left pixel of the block: with n = 3, offset 7 goes back to
            // 6. The comparison is exact, without the tolerance of near.
            Rgb a = shot.at(x + i, y + j), b = shot.at(x + i - i % n, y + j - j % n);
            if (a.r != b.r || a.g != b.g || a.b != b.b)
                return false;
        }
    return true;
}

Sprite::Sprite(const std::string& file)
{
    std::string path = std::string(WOBBLEBOOM_SOURCE_DIR) + "/data/images/" + file;
    std::vector<Uint8> rgba;
    if (!read_rgba(path, w_, h_, rgba))
        throw std::runtime_error("cannot load " + path);
    px_.resize(static_cast<size_t>(w_ * h_));
    for (size_t i = 0; i < px_.size(); ++i)
        px_[i] = {rgba[4 * i], rgba[4 * i + 1], rgba[4 * i + 2], rgba[4 * i + 3]};
}

void Sprite::draw(Picture& onto, int x, int y) const { draw_part(onto, x, y, 0, 0, w_, h_); }

void Sprite::draw_part(Picture& onto, int x, int y, int sx, int sy, int w, int h) const
{
    for (int j = 0; j < h; ++j) {
        for (int i = 0; i < w; ++i) {
            // Clips to the target and to the sprite's right and bottom edges. Negative sx or sy
            // are not caught, so callers must pass 0 or more.
            if (!onto.inside(x + i, y + j) || sx + i >= w_ || sy + j >= h_)
                continue;
            Rgba s = px_[static_cast<size_t>((sy + j) * w_ + sx + i)];
            Rgb d = onto.at(x + i, y + j);
            // Signed integers let src - dst go below zero. Alpha 255 gives src and 0 keeps dst;
            // 200 over 100 at alpha 128 gives 100 + 50 = 150.
            auto mix = [&](int src, int dst) { return dst + (src - dst) * s.a / 255; };
            onto.set(x + i, y + j, {mix(s.r, d.r), mix(s.g, d.g), mix(s.b, d.b)});
        }
    }
}

double match(const Picture& shot, int x, int y, const Picture& expected)
{
    // An empty expected picture counts as no match, which also avoids dividing by zero.
    int total = expected.width() * expected.height();
    if (total == 0)
        return 0;
    int good = 0;
    for (int j = 0; j < expected.height(); ++j)
        for (int i = 0; i < expected.width(); ++i)
            if (shot.inside(x + i, y + j) && near(shot.at(x + i, y + j), expected.at(i, j)))
                ++good;
    return static_cast<double>(good) / total;
}

Picture over(const Sprite& sprite, Rgb background)
{
    Picture p(sprite.width(), sprite.height(), background);
    sprite.draw(p, 0, 0);
    return p;
}
