/*
 * Draws a square wooden crate at a requested size, in layers that cover one another. makeCrate
 * first colours each pixel as outline, frame or boards, then puts steel plates over the frame
 * corners and the lettering over everything. Frame width, board rows, plates and letters are all
 * derived from the size, so the 64 pixel sprite and the crates in the icons share this code.
 */
#include "palette.h"
#include "sprites.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// Small integer hash for wood streaks that look random but never change.
std::uint32_t hash2(int x, int y) {
    // Unsigned arithmetic makes the overflow wrap, so the streaks come out the same on each run.
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

// Raised frame: top and left edges catch the light, bottom and right fall in shade.
Rgba frameShade(int x, int y, int size, int frame) {
    const int dTop = y - 1, dLeft = x - 1, dBottom = size - 2 - y, dRight = size - 2 - x;
    // Distance to the nearest side, counted from just inside the outline: 0 is the outer ring of
    // the frame and frame - 1 its inner lip.
    const int m = std::min(std::min(dTop, dLeft), std::min(dBottom, dRight));
    const bool litSide = m == dTop || m == dLeft;
    const bool cornerTie = (m == dTop || m == dBottom) && (m == dLeft || m == dRight);
    if (m == 0) return litSide ? pal::kRed[4] : pal::kRed[1];
    // The inner lip swaps light and shade so the frame looks raised. Corner pixels are equally
    // near two sides and keep the plain colour.
    if (m == frame - 1 && !cornerTie) return litSide ? pal::kRed[1] : pal::kRed[4];
    return pal::kRed[3];
}

Rgba boardShade(int x, int y, int size, int frame) {
    const int top = frame + 1, inner = size - 2 * frame - 2;
    const int boards = 4;
    const int row = (y - top) * boards / inner;
    // Rounding up matches the truncating division in row, so rowTop is the first y that yields
    // this row. For size 64 and frame 5, inner is 52 and row 1 covers y = 19 to 31.
    const int rowTop = top + (row * inner + boards - 1) / boards;
    const int rowBottom = top + ((row + 1) * inner + boards - 1) / boards - 1;
    if (y == top || x == top) return pal::kRed[0];  // shadow under the frame
    if (y == rowBottom) return pal::kRed[1];
    if (y == rowTop) return pal::kRed[3];
    // Dividing x by 5 gives five neighbouring pixels one hash, which makes short horizontal
    // streaks instead of single dots.
    if (hash2(x / 5, y) % 9 == 0) return pal::kRed[1];
    return pal::kRed[2];
}

void drawCornerPlates(Canvas& c, int size, int frame) {
    const int s = frame + 3;
    // Both positions keep the plate off the outline: with size 64 and s = 8 the plates span 1 to 8
    // and 55 to 62.
    for (int cx : {1, size - 1 - s})
        for (int cy : {1, size - 1 - s}) {
            for (int y = 0; y < s; ++y)
                for (int x = 0; x < s; ++x) {
                    Rgba col = pal::kSteel[2];
                    if (x == 0 || y == 0) col = pal::kSteel[3];
                    if (x == s - 1 || y == s - 1) col = pal::kSteel[1];
                    c.set(cx + x, cy + y, col);
                }
            const int r = cx + s / 2, q = cy + s / 2;
            c.set(r - 1, q - 1, pal::kSteel[4]);
            c.set(r, q - 1, pal::kSteel[3]);
            c.set(r - 1, q, pal::kSteel[3]);
            c.set(r, q, pal::kSteel[0]);
        }
}

// "TNT" as polygons on a 64 unit square so it scales with the crate.
std::vector<std::vector<Point>> tntLetters() {
    auto rect = [](double x0, double y0, double x1, double y1) {
        return std::vector<Point>{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    };
    std::vector<std::vector<Point>> parts;
    for (double left : {9.0, 41.0}) {
        parts.push_back(rect(left, 21, left + 14, 26));
        parts.push_back(rect(left + 4.5, 21, left + 9.5, 43));
    }
    parts.push_back(rect(25, 21, 29.5, 43));
    parts.push_back(rect(34.5, 21, 39, 43));
    parts.push_back({{25, 21}, {30, 21}, {39, 43}, {34, 43}});
    return parts;
}

void drawTntWord(Canvas& c, int size) {
    const double k = 64.0 / size;
    const auto parts = tntLetters();
    Canvas word(size, size);
    paint(word, 0, 0, size, size, [&](double px, double py) {
        // Pixel positions are scaled to the 64 unit square before the test. The light value falls
        // from 1.0 at the letters' top, 21, to 0.5 at their bottom, 43.
        for (const auto& p : parts)
            if (inPolygon(p, px * k, py * k)) return pal::kYellow.pick(1.0 - (py * k - 21) / 22 * 0.5);
        return kClear;
    });
    // The shadow is taken from the outlined word, so this has to come before the copy below. The
    // shadow is then blitted first and the word covers it.
    addOutline(word, pal::kOutline, true);
    Canvas shadow(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            if (word.at(x, y).a) shadow.set(x, y, pal::kRed[0]);
    const int drop = std::max(1, size / 32);
    c.blit(shadow, drop, drop);
    c.blit(word, 0, 0);
}

}  // namespace

Canvas makeCrate(int size) {
    Canvas c(size, size);
    // Five pixels at size 64; the minimum of 2 keeps the outer ring and the inner lip on separate
    // rows in small crates.
    const int frame = std::max(2, static_cast<int>(std::lround(size * 5.0 / 64)));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const bool edge = x == 0 || y == 0 || x == size - 1 || y == size - 1;
            const bool inFrame = std::min(std::min(x - 1, y - 1), std::min(size - 2 - x, size - 2 - y)) < frame;
            c.set(x, y, edge ? pal::kOutline : inFrame ? frameShade(x, y, size, frame) : boardShade(x, y, size, frame));
        }
    drawCornerPlates(c, size, frame);
    drawTntWord(c, size);
    return c;
}

Canvas makeTnt() { return makeCrate(64); }
