/*
 * Composes a square icon from the crate, plank and weight sprites plus a small wedge. Positions
 * are worked out from the bottom up: the crate sets the pivot, the pivot sets the plank, and the
 * plank's slope sets the height of the weight.
 */
#include "icons.h"

#include "palette.h"
#include "sprites.h"

#include <algorithm>
#include <cmath>

namespace {

// Small steel wedge for the plank to pivot on.
void drawFulcrum(Canvas& c, int cx, int bottom, int height) {
    // The wedge gets a canvas of its own, because outlining the icon directly would also run round
    // the crate that is already there.
    Canvas wedge(c.width(), c.height());
    paint(wedge, 0, bottom - height, c.width(), bottom, [&](double px, double py) {
        const double d = px - cx;
        const double hw = (py - (bottom - height)) * 1.1;
        if (std::fabs(d) > hw) return kClear;
        return d < 0 ? pal::kSteel[3] : pal::kSteel[1];
    });
    addOutline(wedge, pal::kOutline, false);
    c.blit(wedge, 0, 0);
}

}  // namespace

// Crate at the bottom, a plank pivoting on top of it, tipped down by a weight on its right end.
Canvas makeIcon(int size) {
    Canvas c(size, size);
    const double k = size / 128.0;
    // Converts a length in a 128 pixel design to this size, with at least one pixel left: px(2) is
    // 1 at size 48.
    auto px = [k](double v) { return std::max(1, static_cast<int>(std::lround(v * k))); };

    const int crate = px(74);
    const int crateX = (size - crate) / 2, crateY = size - crate - px(2);
    c.blit(makeCrate(crate), crateX, crateY);
    const int pivotY = crateY - px(7);
    drawFulcrum(c, size / 2, crateY, crateY - pivotY);

    const int thickness = std::max(6, px(12));
    Canvas plank = makePlank(size - 2 * px(3), thickness);
    // makePlank leaves its ends open for tiling, so they are closed here, before the shear moves
    // the columns.
    for (int y = 0; y < thickness; ++y) {
        plank.set(0, y, pal::kOutline);
        plank.set(plank.width() - 1, y, pal::kOutline);
    }
    const double slope = 0.13;
    const int plankX = (size - plank.width()) / 2;
    // Puts the plank's bottom row at mid-length on the pivot. At size 128, pivotY is 45 and plankY
    // 26; the middle column drops by 8, so its 12 rows end at 45.
    const int plankY = pivotY - thickness + 1 - static_cast<int>(std::lround(slope * (plank.width() / 2)));
    c.blit(shearedColumns(plank, static_cast<int>(slope * plank.width()) + 1, slope), plankX, plankY);

    const int weight = px(40);
    const int weightX = size - weight - px(8);
    const int topUnderWeight = plankY + static_cast<int>(std::lround(slope * (weightX + weight / 2 - plankX)));
    c.blit(makeWeight(weight), weightX, topUnderWeight - weight + 1);
    return c;
}
