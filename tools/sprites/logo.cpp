/*
 * Builds a word from large extruded letters. Each letter is made on its own canvas, as a mask,
 * then its depth, face and outline, and logoWord lays the canvases side by side with their lifts
 * applied.
 */
#include "logo.h"

#include "font_glyphs.h"
#include "palette.h"

#include <algorithm>

namespace {

constexpr int kMargin = 2;  // room for the two pixel outline

Canvas letterMask(char ch, const LogoStyle& st) {
    const Grid& g = glyphGrid(ch);
    Canvas mask(static_cast<int>(g[0].size()) * st.blockW, static_cast<int>(g.size()) * st.blockH);
    for (int y = 0; y < mask.height(); ++y)
        for (int x = 0; x < mask.width(); ++x)
            if (g[static_cast<size_t>(y / st.blockH)][static_cast<size_t>(x / st.blockW)] == 'X')
                mask.set(x, y, pal::kWhite);
    return mask;
}

Rgba faceColour(const Canvas& mask, int x, int y, const LogoStyle& st) {
    auto in = [&](int i, int j) { return mask.at(i, j).a != 0; };
    // Top edges get two rows of highlight and left edges one column. This test comes first, so
    // highlight wins over shade where both apply.
    if (!in(x, y - 1) || !in(x, y - 2) || !in(x - 1, y)) return st.highlight;
    if (!in(x, y + 1) || !in(x + 1, y)) return st.shade;
    // Four flat colour steps instead of a smooth gradient, with mix factors 0, 1/3, 2/3 and 1.
    const int band = std::min(3, y * 4 / mask.height());
    return mix(st.top, st.bottom, band / 3.0);
}

Canvas logoLetter(char ch, const LogoStyle& st) {
    const Canvas mask = letterMask(ch, st);
    Canvas out(mask.width() + st.depth + 2 * kMargin, mask.height() + st.depth + 2 * kMargin);
    // Goes from the deepest copy to the nearest, so nearer ones cover it and the dark colour stays
    // visible just along the far edge.
    for (int d = st.depth; d >= 1; --d)
        for (int y = 0; y < mask.height(); ++y)
            for (int x = 0; x < mask.width(); ++x)
                if (mask.at(x, y).a) out.set(x + kMargin + d, y + kMargin + d, d == st.depth ? st.sideDark : st.side);
    for (int y = 0; y < mask.height(); ++y)
        for (int x = 0; x < mask.width(); ++x)
            if (mask.at(x, y).a) out.set(x + kMargin, y + kMargin, faceColour(mask, x, y, st));
    addOutline(out, pal::kOutline, true);
    // The first ring is opaque and seeds this second one. Leaving out diagonals here rounds the
    // corners, and kMargin has to hold both rings.
    addOutline(out, pal::kOutline, false);
    return out;
}

}  // namespace

Canvas logoWord(const std::string& word, const LogoStyle& style, const std::vector<int>& lift) {
    std::vector<Canvas> letters;
    int width = 0, height = 0, maxLift = 0;
    for (size_t i = 0; i < word.size(); ++i) {
        letters.push_back(logoLetter(word[i], style));
        // Neighbours overlap by kMargin, so their outlines share space: two letters 50 wide take
        // 98.
        width += letters.back().width() - (i ? kMargin : 0);
        height = std::max(height, letters.back().height());
        maxLift = std::max(maxLift, i < lift.size() ? lift[i] : 0);
    }
    Canvas out(width, height + maxLift);
    int x = 0;
    for (size_t i = 0; i < letters.size(); ++i) {
        const int up = i < lift.size() ? lift[i] : 0;
        // Lifts are measured from the tallest one: with lifts 0 and 4 the letters start at y = 4
        // and y = 0. Letters without an entry count as 0.
        out.blit(letters[i], x, maxLift - up);
        x += letters[i].width() - kMargin;
    }
    return out;
}
