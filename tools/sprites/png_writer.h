#pragma once

#include <string>

class Canvas;

// Writes an 8-bit RGBA PNG; returns false (with a message on stderr) on failure.
bool writePng(const std::string& path, const Canvas& image);
