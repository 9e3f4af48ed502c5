/*
 * Builds a strip of equal cells, one per character, by enlarging text-grid glyphs to 2 x 2 pixel
 * blocks. The fill colour depends on the row in the sheet, and one outline pass over the finished
 * strip closes all the glyphs.
 */
#include "font_sheet.h"

#include "font_glyphs.h"
#include "palette.h"

FontColours plainFont() { return {hex(0xffffff), hex(0xd4f2ff), hex(0x8cd2f4)}; }
FontColours yellowFont() { return {hex(0xfff6a8), hex(0xffd428), hex(0xf4a010)}; }

namespace {

Rgba rowColour(const FontColours& colours, int row) {
    if (row < 6) return colours.top;
    if (row < 10) return colours.middle;
    return colours.bottom;
}

}  // namespace

Canvas fontSheet(const std::string& chars, const FontColours& colours) {
    Canvas sheet(kCellWidth * static_cast<int>(chars.size()), kCellHeight);
    for (size_t i = 0; i < chars.size(); ++i) {
        const Grid& glyph = glyphGrid(chars[i]);
        const int cols = static_cast<int>(glyph[0].size());
        // Centres the glyph in its cell: 5 columns become 10 pixels and start 7 in. More than 11
        // columns would leave no room for the outline.
        const int left = kCellWidth * static_cast<int>(i) + (kCellWidth - 2 * cols) / 2;
        for (int gy = 0; gy < static_cast<int>(glyph.size()); ++gy)
            for (int gx = 0; gx < cols; ++gx) {
                if (glyph[static_cast<size_t>(gy)][static_cast<size_t>(gx)] != 'X') continue;
                for (int sy = 0; sy < 2; ++sy) {
                    // Seven glyph rows fill y = 1 to 14, which keeps rows 0 and 15 free for the
                    // outline.
                    const int y = 1 + 2 * gy + sy;
                    sheet.fillRect(left + 2 * gx, y, 2, 1, rowColour(colours, y));
                }
            }
    }
    addOutline(sheet, pal::kOutline, true);
    return sheet;
}
