#pragma once

#include "canvas.h"

#include <initializer_list>
#include <string_view>
#include <vector>

struct Ink {
    char key;
    Rgba colour;
};

using Grid = std::vector<std::string_view>;

// Draws a text grid; '.' is left untouched, every other character must have an ink.
void drawGrid(Canvas& c, int x, int y, const Grid& rows, std::initializer_list<Ink> inks);
