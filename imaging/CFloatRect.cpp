/*
 * Center and overlap of float rectangles whose first corner is the smaller.
 */
#include "imaging/CFloatRect.h"

#include <algorithm>

CFloatPoint CFloatRect::Center() const
{
    return CFloatPoint((botLeft.x + topRight.x) * 0.5f, (botLeft.y + topRight.y) * 0.5f);
}

CFloatRect CFloatRect::CrossSection(const CFloatRect& other) const
{
    const CFloatRect cut(std::max(botLeft.x, other.botLeft.x), std::max(botLeft.y, other.botLeft.y),
                         std::min(topRight.x, other.topRight.x), std::min(topRight.y, other.topRight.y));
    // Disjoint inputs leave corners that cross; touching edges still pass as a zero-width overlap.
    if (cut.botLeft.x <= cut.topRight.x && cut.botLeft.y <= cut.topRight.y)
        return cut;
    return CFloatRect();
}
