/*
 * Euclidean distance from this point to a point given by coordinates.
 */
#include "imaging/CFloatPoint.h"

#include <cmath>

float CFloatPoint::Distance(float tx, float ty) const
{
    return std::sqrt((x - tx) * (x - tx) + (y - ty) * (y - ty));
}
