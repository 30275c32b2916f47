// A rectangle of two float corners; the members assume the first corner is
// the smaller one (nothing enforces it).
#pragma once

#include "imaging/CFloatPoint.h"

class CFloatRect {
public:
    CFloatRect() = default;
    CFloatRect(float x1, float y1, float x2, float y2) : botLeft(x1, y1), topRight(x2, y2) {}

    float Width() const { return topRight.x - botLeft.x; }
    float Height() const { return topRight.y - botLeft.y; }
    float Surface() const { return Height() * Width(); }
    CFloatPoint Center() const;
    // The overlap of both rectangles; (0, 0, 0, 0) when they are disjoint.
    CFloatRect CrossSection(const CFloatRect& other) const;

    CFloatPoint botLeft;  // x1, y1
    CFloatPoint topRight; // x2, y2
};
