// CSize: a SIZE with the framework's operators.
#pragma once

#include "framework/AfxTypes.h"

// Holds a width and height as a SIZE and adds value arithmetic. The default is zero, and it can be
// built from two ints, a SIZE, or explicitly a POINT (x to cx, y to cy). Addition, subtraction and
// negation work field by field with any SIZE, and equality compares both fields. Example: CSize(3,
// 4) - SIZE{1, 1} gives (2, 3).
class CSize : public tagSIZE {
public:
    CSize()
    {
        cx = 0;
        cy = 0;
    }
    CSize(int initCX, int initCY)
    {
        cx = initCX;
        cy = initCY;
    }
    CSize(SIZE size)
    {
        cx = size.cx;
        cy = size.cy;
    }
    explicit CSize(POINT pt)
    {
        cx = pt.x;
        cy = pt.y;
    }

    void SetSize(int CX, int CY)
    {
        cx = CX;
        cy = CY;
    }
    bool operator==(SIZE size) const { return cx == size.cx && cy == size.cy; }
    bool operator!=(SIZE size) const { return !(*this == size); }
    CSize& operator+=(SIZE size)
    {
        cx += size.cx;
        cy += size.cy;
        return *this;
    }
    CSize& operator-=(SIZE size)
    {
        cx -= size.cx;
        cy -= size.cy;
        return *this;
    }
    CSize operator+(SIZE size) const { return CSize(cx + size.cx, cy + size.cy); }
    CSize operator-(SIZE size) const { return CSize(cx - size.cx, cy - size.cy); }
    CSize operator-() const { return CSize(-cx, -cy); }
};
