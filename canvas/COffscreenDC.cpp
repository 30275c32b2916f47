/*
 * Double-buffers a paint. The constructor covers the target's clip box with a compatible bitmap
 * set up in the target's mapping, and the destructor copies it to the target in one BitBlt. A
 * printing target is drawn on directly through borrowed handles.
 */
#include "canvas/COffscreenDC.h"

COffscreenDC::COffscreenDC(CDC* pDC) : m_pDC(pDC), m_bOffscreen(!pDC->IsPrinting())
{
    pDC->GetClipBox(&m_rect);
    if (m_bOffscreen) {
        CreateCompatibleDC(pDC);
        // The bitmap is sized in device pixels, so the box goes to device units for its size and
        // back to logical units before the window origin is set.
        pDC->LPtoDP(&m_rect);
        m_bitmap.CreateCompatibleBitmap(pDC, m_rect.Width(), m_rect.Height());
        m_pOldBitmap = SelectObject(&m_bitmap);
        SetMapMode(pDC->GetMapMode());
        SetWindowExt(pDC->GetWindowExt());
        SetViewportExt(pDC->GetViewportExt());
        pDC->DPtoLP(&m_rect);
        SetWindowOrg(m_rect.left, m_rect.top);
    } else {
        // Printers are not double-buffered: borrow the target's handles.
        m_bPrinting = pDC->m_bPrinting;
        m_hDC = pDC->m_hDC;
        m_hAttribDC = pDC->m_hAttribDC;
    }
    FillSolidRect(m_rect, pDC->GetBkColor());
}

COffscreenDC::~COffscreenDC()
{
    if (m_bOffscreen) {
        m_pDC->BitBlt(m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(), this, m_rect.left, m_rect.top,
                      SRCCOPY);
        if (m_pOldBitmap != nullptr)
            SelectObject(m_pOldBitmap);
    } else {
        m_hDC = m_hAttribDC = nullptr; // the target's, not ours to delete
    }
}
