// A point of two floats, for sub-pixel geometry in the raster image library.
#pragma once

class CFloatPoint {
public:
    CFloatPoint() : x(0), y(0) {}
    CFloatPoint(float x_, float y_) : x(x_), y(y_) {}

    float Distance(float tx, float ty) const;

    float x, y;
};
