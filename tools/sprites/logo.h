#pragma once

#include "canvas.h"

#include <string>
#include <vector>

// Colours and block size for big extruded logo letters.
struct LogoStyle {
    Rgba top, bottom;         // face gradient
    Rgba highlight, shade;    // bevel on the face edges
    Rgba side, sideDark;      // extruded depth
    int blockW, blockH, depth;
};

// A word of glyph-grid letters; `lift` moves each letter up by that many pixels.
Canvas logoWord(const std::string& word, const LogoStyle& style, const std::vector<int>& lift);
