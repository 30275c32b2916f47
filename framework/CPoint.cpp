/*
 * Unpacks mouse lParams and subtracts points into sizes.
 */
#include "framework/CPoint.h"

#include "framework/CSize.h"

CPoint::CPoint(LPARAM dwPoint)
{
    // The short cast keeps the sign: 0xFFFF becomes -1.
    x = static_cast<short>(LOWORD(dwPoint));
    y = static_cast<short>(HIWORD(dwPoint));
}

CSize CPoint::operator-(POINT pt) const
{
    return CSize(x - pt.x, y - pt.y);
}
