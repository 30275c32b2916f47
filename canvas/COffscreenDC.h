// COffscreenDC: double-buffered painting. Built over a paint DC, it covers
// the paint DC's clip box with an off-screen bitmap in the same logical
// coordinates, filled with the paint DC's background colour; everything
// drawn into it reaches the window in one copy when it goes out of scope.
// Over a printer DC it draws straight onto the printer instead.
//
//     CPaintDC paint(this);
//     COffscreenDC dc(&paint);
//     ... draw into dc ...
//   (the destructor copies the picture to the window)
#pragma once

#include "framework/CDC.h"

class COffscreenDC : public CDC {
public:
    explicit COffscreenDC(CDC* pDC);
    ~COffscreenDC() override;

private:
    CBitmap m_bitmap;
    CBitmap* m_pOldBitmap = nullptr; // selected before ours; a framework wrapper we don't own
    CDC* m_pDC;                      // the target, owned by the caller
    CRect m_rect;                    // what is covered, in the target's logical units
    bool m_bOffscreen;               // false when drawing goes straight to a printer
};
