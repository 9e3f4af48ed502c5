/*
 * Paints a text grid onto a canvas by looking up a colour for each character.
 */
#include "pixel_grid.h"

#include <stdexcept>
#include <string>

void drawGrid(Canvas& c, int x, int y, const Grid& rows, std::initializer_list<Ink> inks) {
    for (size_t j = 0; j < rows.size(); ++j)
        for (size_t i = 0; i < rows[j].size(); ++i) {
            const char key = rows[j][i];
            if (key == '.') continue;
            const Ink* found = nullptr;
            for (const Ink& ink : inks)
                if (ink.key == key) found = &ink;
            if (!found) throw std::logic_error(std::string("no ink for grid key '") + key + "'");
            c.set(x + static_cast<int>(i), y + static_cast<int>(j), found->colour);
        }
}
