#pragma once

#include "canvas.h"

#include <functional>
#include <vector>

// Dark to light colours; shading picks one by a 0..1 light value.
struct Ramp {
    std::vector<Rgba> shades;
    Rgba pick(double light) const;
    Rgba operator[](size_t i) const { return shades[i]; }
};

struct Point {
    double x, y;
};

// Calls `shade` with each pixel centre in [x0,x1) x [y0,y1); non-clear results are drawn.
void paint(Canvas& c, int x0, int y0, int x1, int y1, const std::function<Rgba(double, double)>& shade);

// Light on a unit sphere at (nx, ny) lit from the upper left, 0..1.
double sphereLight(double nx, double ny);
// Light across an upright cylinder, nx from -1 (left) to 1 (right), 0..1.
double cylinderLight(double nx);

bool inPolygon(const std::vector<Point>& poly, double x, double y);
double segmentDistance(double px, double py, Point a, Point b);
