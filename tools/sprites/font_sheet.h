#pragma once

#include "canvas.h"

#include <string>

// Fill colours from the top of a glyph to its bottom.
struct FontColours {
    Rgba top, middle, bottom;
};

FontColours plainFont();
FontColours yellowFont();

constexpr int kCellWidth = 24;
constexpr int kCellHeight = 16;

// One 24 x 16 cell per character, left to right.
Canvas fontSheet(const std::string& chars, const FontColours& colours);
