// CSectionBitmap: an off-screen 32-bit bottom-up DIB section with a memory
// DC selected into it, the surface a paint or an export draws the map on
// (GDI through the DC, the AGG canvas through the bits).
#pragma once

#include "framework/CDC.h"

class CSectionBitmap {
public:
    // A section of cx x cy compatible with the reference DC (the screen when
    // null); IsValid tells whether it could be made.
    CSectionBitmap(CDC* pRefDC, int cx, int cy);
    ~CSectionBitmap();
    CSectionBitmap(const CSectionBitmap&) = delete;
    CSectionBitmap& operator=(const CSectionBitmap&) = delete;

    bool IsValid() const { return m_pBits != nullptr; }
    CDC* GetDC() { return &m_dc; }
    void* GetBits() const { return m_pBits; }
    int GetWidth() const { return m_cx; }
    int GetHeight() const { return m_cy; }
    // The section, selected out of the DC (for GetDIBits); it stays ours.
    HBITMAP Deselect();

private:
    CDC m_dc;
    HBITMAP m_hBitmap = nullptr;
    HGDIOBJ m_hOldBitmap = nullptr;
    void* m_pBits = nullptr;
    int m_cx, m_cy;
};
