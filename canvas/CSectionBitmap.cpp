/*
 * The constructor makes the DC and a 32-bit section and selects the section in; the destructor
 * restores the old bitmap before deleting the section. Any failure leaves the bits null, so
 * IsValid is false.
 */
#include "canvas/CSectionBitmap.h"

CSectionBitmap::CSectionBitmap(CDC* pRefDC, int cx, int cy) : m_cx(cx), m_cy(cy)
{
    if (cx <= 0 || cy <= 0 || !m_dc.CreateCompatibleDC(pRefDC))
        return;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = cx;
    info.bmiHeader.biHeight = cy; // bottom-up, as the canvas expects
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    m_hBitmap = ::CreateDIBSection(m_dc.m_hDC, &info, DIB_RGB_COLORS, &m_pBits, nullptr, 0);
    if (m_hBitmap == nullptr) {
        m_pBits = nullptr;
        return;
    }
    m_hOldBitmap = ::SelectObject(m_dc.m_hDC, m_hBitmap);
}

CSectionBitmap::~CSectionBitmap()
{
    if (m_hOldBitmap != nullptr)
        ::SelectObject(m_dc.m_hDC, m_hOldBitmap);
    if (m_hBitmap != nullptr)
        ::DeleteObject(m_hBitmap);
}

// The old bitmap is restored only once, so the destructor then skips the restore but still deletes
// the section.
HBITMAP CSectionBitmap::Deselect()
{
    if (m_hOldBitmap != nullptr) {
        ::SelectObject(m_dc.m_hDC, m_hOldBitmap);
        m_hOldBitmap = nullptr;
    }
    return m_hBitmap;
}
