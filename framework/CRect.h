// CRect: a RECT with the framework's helpers. Like the system's rectangles it
// includes its left and top edges and excludes its right and bottom edges.
#pragma once

#include "framework/CPoint.h"
#include "framework/CSize.h"

class CRect : public tagRECT {
public:
    // Zeroes all four edges, since tagRECT itself is left uninitialised.
    CRect() { SetRectEmpty(); }
    CRect(int l, int t, int r, int b) { SetRect(l, t, r, b); }
    CRect(const RECT& rc) { CopyRect(&rc); }
    CRect(const RECT* prc) { CopyRect(prc); }
    CRect(POINT topLeft, SIZE size)
    {
        SetRect(topLeft.x, topLeft.y, topLeft.x + size.cx, topLeft.y + size.cy);
    }
    CRect(POINT topLeft, POINT bottomRight) { SetRect(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y); }

    // Negative when the rect is not normalized, e.g. left 10 and right 4 give -6.
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    CSize Size() const { return CSize(Width(), Height()); }
    CPoint TopLeft() const { return CPoint(left, top); }
    CPoint BottomRight() const { return CPoint(right, bottom); }
    // Integer division truncates: (0,0,5,5) centers at (2,2).
    CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }
    operator LPRECT() { return this; }
    operator LPCRECT() const { return this; }

    // True when width or height is zero or negative, so (5,5,5,10) is empty yet not null.
    bool IsRectEmpty() const { return ::IsRectEmpty(this) != FALSE; }
    bool IsRectNull() const { return left == 0 && right == 0 && top == 0 && bottom == 0; }
    // Includes the left and top edges only: in (0,0,10,10), (0,0) is inside and (10,5) is not.
    bool PtInRect(POINT pt) const { return ::PtInRect(this, pt) != FALSE; }

    void SetRect(int l, int t, int r, int b)
    {
        left = l;
        top = t;
        right = r;
        bottom = b;
    }
    void SetRectEmpty() { SetRect(0, 0, 0, 0); }
    // A null source empties the rect instead of being dereferenced.
    void CopyRect(LPCRECT prc)
    {
        if (prc)
            *static_cast<RECT*>(this) = *prc;
        else
            SetRectEmpty();
    }
    bool EqualRect(LPCRECT prc) const { return ::EqualRect(this, prc) != FALSE; }

    // Moves each side outward, so the width grows by 2x: (10,10,20,20) with (2,3) becomes
    // (8,7,22,23).
    void InflateRect(int x, int y)
    {
        left -= x;
        top -= y;
        right += x;
        bottom += y;
    }
    void InflateRect(SIZE size) { InflateRect(size.cx, size.cy); }
    void InflateRect(int l, int t, int r, int b)
    {
        left -= l;
        top -= t;
        right += r;
        bottom += b;
    }
    // Deflating is inflating by the negated amounts.
    void DeflateRect(int x, int y) { InflateRect(-x, -y); }
    void DeflateRect(SIZE size) { InflateRect(-size.cx, -size.cy); }
    void DeflateRect(int l, int t, int r, int b) { InflateRect(-l, -t, -r, -b); }
    void OffsetRect(int x, int y)
    {
        left += x;
        right += x;
        top += y;
        bottom += y;
    }
    void OffsetRect(POINT pt) { OffsetRect(pt.x, pt.y); }
    void OffsetRect(SIZE size) { OffsetRect(size.cx, size.cy); }
    // Moves the top-left corner there and keeps the width and height.
    void MoveToXY(int x, int y) { OffsetRect(x - left, y - top); }
    void MoveToXY(POINT pt) { MoveToXY(pt.x, pt.y); }
    void NormalizeRect();

    // With no overlap the result is emptied and false is returned.
    bool IntersectRect(LPCRECT a, LPCRECT b) { return ::IntersectRect(this, a, b) != FALSE; }
    // An empty rect adds nothing to the union; false when both are empty.
    bool UnionRect(LPCRECT a, LPCRECT b) { return ::UnionRect(this, a, b) != FALSE; }
    // a is cut back only when b spans all of a's width or height from one side; otherwise the
    // result is a unchanged.
    bool SubtractRect(LPCRECT a, LPCRECT b) { return ::SubtractRect(this, a, b) != FALSE; }

    bool operator==(const RECT& rc) const { return EqualRect(&rc); }
    bool operator!=(const RECT& rc) const { return !EqualRect(&rc); }
    CRect& operator+=(POINT pt)
    {
        OffsetRect(pt);
        return *this;
    }
    CRect& operator-=(POINT pt)
    {
        OffsetRect(-pt.x, -pt.y);
        return *this;
    }
    // Ignores the result; with no overlap this becomes empty.
    CRect& operator&=(const RECT& rc)
    {
        ::IntersectRect(this, this, &rc);
        return *this;
    }
    CRect& operator|=(const RECT& rc)
    {
        ::UnionRect(this, this, &rc);
        return *this;
    }
    CRect operator+(POINT pt) const
    {
        CRect r(*this);
        r.OffsetRect(pt);
        return r;
    }
    CRect operator-(POINT pt) const
    {
        CRect r(*this);
        r.OffsetRect(-pt.x, -pt.y);
        return r;
    }
    // Returns the empty rect when there is no overlap.
    CRect operator&(const RECT& rc) const
    {
        CRect r;
        ::IntersectRect(&r, this, &rc);
        return r;
    }
    CRect operator|(const RECT& rc) const
    {
        CRect r;
        ::UnionRect(&r, this, &rc);
        return r;
    }
};
